#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key.h"

namespace orvel::test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline Key KeyOf(std::string_view eight) {
    Key key{};
    for (std::size_t i = 0; i < key.size() && i < eight.size(); ++i) key[i] = static_cast<std::uint8_t>(eight[i]);
    return key;
}

}  // namespace orvel::test
