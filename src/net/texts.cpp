#include "net/texts.h"

#include "store/cp932.h"

namespace orvel {

std::string Text(std::string_view utf8, std::initializer_list<std::string_view> args) {
    const std::string pattern = Cp932Text(utf8);
    std::string out;
    std::size_t from = 0;
    for (std::string_view arg : args) {
        const std::size_t at = pattern.find("%s", from);
        if (at == std::string::npos) break;
        out.append(pattern, from, at - from);
        out += arg;
        from = at + 2;
    }
    out.append(pattern, from, std::string::npos);
    return out;
}

}  // namespace orvel
