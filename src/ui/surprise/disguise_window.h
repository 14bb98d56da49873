#pragma once

#include <QIcon>
#include <QWidget>

class QMenu;

namespace orvel::ui {

// Stands in for the status-area icon on a desktop without one: a small borderless window with
// the disguise icon and tooltip, whose right-click menu is the tray menu, so a hidden program
// can always come back or end.
class DisguiseWindow : public QWidget {
    Q_OBJECT
public:
    DisguiseWindow(const QIcon& icon, const QString& tooltip, QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QIcon icon_;
    QMenu* menu_;
};

}  // namespace orvel::ui
