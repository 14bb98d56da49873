/*
 * Converts between QColor and stored 0x00BBGGRR words, so red (255, 0, 0) becomes 0x0000FF. Alpha
 * is dropped; the top byte is ignored when reading.
 */
#pragma once

#include <QColor>
#include <cstdint>

namespace orvel::ui {

// Stored colours are 0x00BBGGRR words.
inline std::uint32_t ColourRefFrom(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

inline QColor ColourFromRef(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

}  // namespace orvel::ui
