/*
 * Base of the small tool windows. The constructor builds an empty horizontal layout with no
 * margins and places and sizes the window from dialog units. Subclasses then put their box and
 * button into that layout with addRow.
 */
#include "ui/windows/mini_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/named.h"

namespace orvel::ui {

MiniWindow::MiniWindow(const QString& caption, QPoint placeInDialogUnits, QSize sizeInDialogUnits, QWidget* owner)
    : QDialog(owner, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Screen position of the owner's top left; without an owner the window is placed from the
    // screen origin.
    const QPoint origin = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    move(origin + pixels(placeInDialogUnits));
    // The size goes through pixels as a point, so both axes use the same conversion as the
    // position.
    const QPoint size = pixels(QPoint(sizeInDialogUnits.width(), sizeInDialogUnits.height()));
    resize(size.x(), size.y());
}

QPushButton* MiniWindow::addRow(QLineEdit* box, const QString& buttonText, const char* buttonName) {
    auto* button = Named(new QPushButton(buttonText, this), buttonName, buttonText);
    // As the default button, it is pressed when Enter is typed in the box.
    button->setDefault(true);
    layout()->addWidget(box);
    layout()->addWidget(button);
    return button;
}

// A dialog unit is a quarter of the average character width across and an eighth of the
// character height down.
QPoint MiniWindow::pixels(QPoint dialogUnits) const {
    const QFontMetrics metrics = fontMetrics();
    // Integer division truncates. With an average width of 7 and a height of 15, 210 units across
    // give 210*7/4 = 367 and 11 units down give 11*15/8 = 20.
    return {dialogUnits.x() * metrics.averageCharWidth() / 4, dialogUnits.y() * metrics.height() / 8};
}

}  // namespace orvel::ui
