#pragma once

class QApplication;
class QWidget;

namespace orvel::ui {

// Every window, as it is shown, fits its screen's free area with room for the frame the window
// manager adds, and is wide enough for its caption. Layouts made for a 96-dpi screen are taller
// than a small screen at a scale factor of 2.
void KeepWindowsOnScreen(QApplication& application);

// The same for one window now, for a caller that places windows side by side.
void FitOnScreen(QWidget& window);

}  // namespace orvel::ui
