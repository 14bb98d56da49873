#pragma once

#include <QColor>
#include <QFont>
#include <string>
#include <string_view>

namespace orvel::ui {

struct ChatFont {
    QFont font;
    QColor colour;
};

// Point size = twips / 20. A face this machine lacks is replaced by an installed Japanese
// font; a record without a height reads as 9 points.
ChatFont FontFromRecord(std::string_view record);

// Height in twips = point size × 20; the face in cp932 (left empty when it does not fit).
std::string RecordFromFont(const QFont& font, const QColor& colour);

}  // namespace orvel::ui
