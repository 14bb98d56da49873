/*
 * Reads and writes unsigned 32-bit numbers stored low byte first; neither checks bounds, so the
 * caller keeps offset plus 4 within the buffer.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvel {

inline std::uint32_t GetU32(const std::uint8_t* bytes, std::size_t offset) {
    // Bytes 01 02 00 00 read as 0x0201, that is 513.
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline void PutU32(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace orvel
