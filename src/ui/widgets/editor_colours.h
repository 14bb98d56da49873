#pragma once

#include <QColor>

namespace orvel::ui {

// The text colour of the list editors' boxes.
inline QColor EditorTextColour() { return QColor(65, 2, 120); }

}  // namespace orvel::ui
