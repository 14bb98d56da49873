#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

class QLineEdit;
class QPushButton;

namespace orvel::ui {

// A one-line tool window (no taskbar entry) over its owner: a box and a default button in a
// row, placed and sized in dialog units from the top left of the owner's client area. Modeless;
// it deletes itself when closed.
class MiniWindow : public QDialog {
    Q_OBJECT
protected:
    MiniWindow(const QString& caption, QPoint placeInDialogUnits, QSize sizeInDialogUnits, QWidget* owner);

    // Puts `box` and a default button into the row; returns the button for the caller to wire.
    QPushButton* addRow(QLineEdit* box, const QString& buttonText, const char* buttonName);

private:
    QPoint pixels(QPoint dialogUnits) const;
};

}  // namespace orvel::ui
