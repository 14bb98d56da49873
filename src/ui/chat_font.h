#pragma once

#include <QColor>
#include <QFont>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::ui {

// The remembered chat font: 60 bytes laid out as a rich-edit character format record.
inline constexpr std::size_t ChatFontRecordSize = 60;

// Bold, italic, underline, strike-out, face, size, colour and character set: every record
// written carries all eight.
inline constexpr std::uint32_t ChatFontMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x20000000 | 0x80000000 | 0x40000000 | 0x08000000;

struct ChatFont {
    QFont font;
    QColor colour;
};

// "ＭＳ ゴシック", 9 points, Shift-JIS, no effects, black.
std::string DefaultChatFontRecord();

// Point size = twips / 20. A face this machine lacks is replaced by an installed Japanese
// font; a record without a height reads as 9 points.
ChatFont FontFromRecord(std::string_view record);

// Height in twips = point size × 20; the face in cp932 (left empty when it does not fit).
std::string RecordFromFont(const QFont& font, const QColor& colour);

}  // namespace orvel::ui
