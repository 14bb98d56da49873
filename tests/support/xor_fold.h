#pragma once

#include <cstdint>

#include "cipher/key.h"

namespace orvel::test {

// XOR of a key's eight bytes, worked out here apart from the cipher so that tests can decipher
// stored files on their own.
inline std::uint8_t Fold(const Key& key) {
    std::uint8_t x = 0;
    for (std::uint8_t b : key) x ^= b;
    return x;
}

}  // namespace orvel::test
