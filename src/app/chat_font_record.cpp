/*
 * Packs a ChatFontRecord into the fixed 60-byte little-endian record and reads it back; the
 * offsets below are the layout that EncodeChatFont and DecodeChatFont share. Encoding writes the
 * record size and the full mask whatever the source said, so a decoded record re-encodes with both
 * set.
 */
#include "app/chat_font_record.h"

#include <algorithm>
#include <array>

#include "store/cp932.h"
#include "store/little_endian.h"

namespace orvel::app {
namespace {

// Four-byte fields at 0, 4, 8, 12 and 20 (bytes 16 to 19 stay zero), one byte each for charset and
// pitch, then the 32-byte face from 26 to 57; bytes 58 and 59 stay zero.
constexpr std::size_t SizeAt = 0;
constexpr std::size_t MaskAt = 4;
constexpr std::size_t EffectsAt = 8;
constexpr std::size_t HeightAt = 12;
constexpr std::size_t ColourAt = 20;
constexpr std::size_t CharsetAt = 24;
constexpr std::size_t PitchAt = 25;
constexpr std::size_t FaceAt = 26;
constexpr std::uint8_t FixedPitch = 0x1;
constexpr std::uint8_t PitchBits = 0x3;

using Bytes = std::array<std::uint8_t, ChatFontRecordSize>;

}  // namespace

std::string EncodeChatFont(const ChatFontRecord& font) {
    Bytes b{};
    PutU32(b.data(), SizeAt, ChatFontRecordSize);
    PutU32(b.data(), MaskAt, ChatFontMask);
    PutU32(b.data(), EffectsAt, font.effects);
    PutU32(b.data(), HeightAt, static_cast<std::uint32_t>(font.twips));
    PutU32(b.data(), ColourAt, font.colour);
    b[CharsetAt] = font.charset;
    b[PitchAt] = font.pitch;
    // A face of 32 bytes or more leaves the field all zero; a 31-byte face still keeps byte 57 as
    // its closing zero.
    if (font.face.size() < ChatFontFaceBytes) std::copy(font.face.begin(), font.face.end(), b.begin() + FaceAt);
    return std::string(b.begin(), b.end());
}

ChatFontRecord DecodeChatFont(std::string_view record) {
    Bytes b{};
    // Only the first 60 bytes of a longer record are read.
    std::copy_n(record.begin(), std::min(record.size(), b.size()), b.begin());
    const std::string_view face(reinterpret_cast<const char*>(b.data() + FaceAt), ChatFontFaceBytes);
    return {std::string(TextUpTo(face, ChatFontFaceBytes)),
            static_cast<std::int32_t>(GetU32(b.data(), HeightAt)),
            GetU32(b.data(), EffectsAt),
            GetU32(b.data(), ColourAt),
            b[CharsetAt],
            b[PitchAt]};
}

// Only the low two bits count: 0x31 & 0x3 is 1, so fixed; 0 is not.
bool IsFixedPitch(std::uint8_t pitch) { return (pitch & PitchBits) == FixedPitch; }

std::string DefaultChatFontRecord() {
    // Effects, colour, charset and pitch keep the struct defaults.
    return EncodeChatFont({.face = Cp932Text("ＭＳ ゴシック"), .twips = DefaultChatFontTwips});
}

}  // namespace orvel::app
