#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// Every key of the system is 8 raw bytes; a zero byte inside is an ordinary byte.
inline constexpr std::size_t KeySize = 8;
using Key = std::array<std::uint8_t, KeySize>;

struct KeyPair {
    Key first;
    Key second;
};

}  // namespace orvel
