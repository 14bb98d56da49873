#include "ui/app/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orvel::ui {
namespace {

// What a window manager's frame takes, at most: edges, a title bar and its buttons.
constexpr int FrameEdges = 8;
constexpr int TitleBarHeight = 32;
constexpr int TitleBarButtonsWidth = 100;

// As large as the window wants to be unless the program sized it (Qt's own first size stops at
// two thirds of the screen), as small as the room, never below the window's minimum.
QSize FittedSize(const QWidget& window, const QRect& room) {
    const int captionWidth = window.fontMetrics().horizontalAdvance(window.windowTitle()) + TitleBarButtonsWidth;
    QSize wanted = window.size().expandedTo({captionWidth, 0});
    if (!window.testAttribute(Qt::WA_Resized)) wanted = wanted.expandedTo(window.sizeHint());
    return wanted.boundedTo(room.size()).expandedTo(window.minimumSize());
}

}  // namespace

void FitOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect room = free.adjusted(FrameEdges, TitleBarHeight, -FrameEdges, -FrameEdges);
    window.resize(FittedSize(window, room));
    // A window the program did not place is placed by the window manager, on the screen.
    const QRect placed(window.pos(), window.size());
    if (!window.testAttribute(Qt::WA_Moved) || room.contains(placed)) return;
    const int x = std::clamp(placed.x(), room.left(), std::max(room.left(), room.right() + 1 - placed.width()));
    const int y = std::clamp(placed.y(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height()));
    window.move(x, y);
}

namespace {

class ScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only what the program shows: a window the window manager brings back (un-minimised)
        // keeps the size the person gave it, and a maximised one is the manager's to size.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        const bool sizedByManager = widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !sizedByManager) FitOnScreen(*widget);
        return false;
    }
};

}  // namespace

void KeepWindowsOnScreen(QApplication& application) { application.installEventFilter(new ScreenFit(&application)); }

}  // namespace orvel::ui
