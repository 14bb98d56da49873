#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cipher/key.h"

namespace orvel::app {

// Fixed keys of the sample; they serve only this display. Each is the cp932 encoding of the
// text beside it.
inline constexpr std::array<Key, 4> SecuritySampleKeys{{
    {0x34, 0x30, 0x37, 0x31, 0x38, 0x33, 0x35, 0x32},  // "40718352"
    {0x88, 0xC3, 0x8D, 0x86, 0x8C, 0xA9, 0x96, 0x7B},  // "暗号見本"
    {0x97, 0xE1, 0x61, 0x33, 0x8C, 0xAE, 0x51, 0x77},  // "例a3鍵Qw"
    {0x6D, 0x71, 0x5A, 0x62, 0x54, 0x72, 0x77, 0x65},  // "mqZbTrwe"
}};

inline constexpr std::size_t SecurityExcerptBytes = 30;

// What the information window shows of a line: its first 30 bytes, up to a zero byte.
std::string_view SecurityExcerpt(std::string_view line);

// The excerpt, zero-padded to 30 bytes, shuffled with the first three sample keys (forward,
// backward, forward) and put through the file block cipher with `ownKey` and the fourth;
// the result up to its first zero byte. A picture of enciphering, not what the wire carries.
std::string SecuritySample(std::string_view newestLine, const Key& ownKey);

}  // namespace orvel::app
