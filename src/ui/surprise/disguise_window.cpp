/*
 * A small frameless, always-on-top 32 × 32 tool window that paints the given icon over its whole
 * area and opens the given menu on a right-click or a double-click. The menu is not owned here, so
 * it must outlive the window.
 */
#include "ui/surprise/disguise_window.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace orvel::ui {

DisguiseWindow::DisguiseWindow(const QIcon& icon, const QString& tooltip, QMenu* menu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), icon_(icon), menu_(menu) {
    setObjectName(QStringLiteral("disguiseWindow"));
    setAccessibleName(tooltip);
    setToolTip(tooltip);
    setFixedSize(32, 32);
}

void DisguiseWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    icon_.paint(&painter, rect());
}

// Right-click opens the menu at the screen point where the click happened.
void DisguiseWindow::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

// A double-click has no event position at hand, so the menu opens where the cursor is now.
void DisguiseWindow::mouseDoubleClickEvent(QMouseEvent*) { menu_->popup(QCursor::pos()); }

}  // namespace orvel::ui
