#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace orvel::test {

// A parameterised case's ctest name from its description: "seal with a real key" becomes
// "SealWithARealKey", the same in every build (gtest would otherwise print the raw bytes).
inline std::string CaseName(std::string_view what) {
    std::string name;
    bool wordStart = true;
    for (const char c : what) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over cases that carry a `what`.
struct NameFromWhat {
    template <typename Info>
    std::string operator()(const Info& info) const { return CaseName(info.param.what); }
};

}  // namespace orvel::test
