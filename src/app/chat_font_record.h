#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::app {

// The remembered chat font: 60 bytes laid out as a rich-edit character format record.
inline constexpr std::size_t ChatFontRecordSize = 60;

// Bold, italic, underline, strike-out, face, size, colour and character set: every record
// written carries all eight.
inline constexpr std::uint32_t ChatFontMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x20000000 | 0x80000000 | 0x40000000 | 0x08000000;

// The face field holds its closing zero, so a face takes fewer bytes than this.
inline constexpr std::size_t ChatFontFaceBytes = 32;

inline constexpr std::uint32_t BoldEffect = 0x1;
inline constexpr std::uint32_t ItalicEffect = 0x2;
inline constexpr std::uint32_t UnderlineEffect = 0x4;
inline constexpr std::uint32_t StrikeOutEffect = 0x8;

inline constexpr std::uint8_t ShiftJisCharset = 128;
inline constexpr std::uint8_t FixedPitchModern = 0x31;
inline constexpr int TwipsPerPoint = 20;
inline constexpr std::int32_t DefaultChatFontTwips = 180;

struct ChatFontRecord {
    std::string face;           // cp932, shorter than ChatFontFaceBytes
    std::int32_t twips = 0;     // 0 or less: no height given
    std::uint32_t effects = 0;  // the *Effect bits
    std::uint32_t colour = 0;   // 0x00BBGGRR
    std::uint8_t charset = ShiftJisCharset;
    std::uint8_t pitch = 0;     // 0: not said; see IsFixedPitch
};

// A face that does not fit the field is left out rather than cut, as a cut name names no font.
std::string EncodeChatFont(const ChatFontRecord& font);

// A short record reads as if filled up with zero bytes.
ChatFontRecord DecodeChatFont(std::string_view record);

bool IsFixedPitch(std::uint8_t pitch);

// "ＭＳ ゴシック", 9 points, Shift-JIS, no effects, black.
std::string DefaultChatFontRecord();

}  // namespace orvel::app
