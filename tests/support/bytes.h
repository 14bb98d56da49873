#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key.h"

namespace orvel::test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Upper-case hex, two digits a byte, for comparing bytes that are not text.
inline std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    return hex;
}

inline Key KeyOf(std::string_view eight) {
    Key key{};
    for (std::size_t i = 0; i < key.size() && i < eight.size(); ++i) key[i] = static_cast<std::uint8_t>(eight[i]);
    return key;
}

}  // namespace orvel::test
