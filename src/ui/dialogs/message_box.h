#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace orvel::ui {

struct MessageBoxRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QString detail;  // shown under the text when not empty
};

// Every box of the dialogs goes through one of these, so tests can answer them without a screen.
using MessageBoxFunction = std::function<QMessageBox::StandardButton(QWidget* parent, const MessageBoxRequest&)>;

// Shows the box modally and returns the button pressed.
QMessageBox::StandardButton ExecMessageBox(QWidget* parent, const MessageBoxRequest& request);

// A refused input: caption "注意！", exclamation icon, OK.
MessageBoxRequest CautionBox(const QString& text);

}  // namespace orvel::ui
