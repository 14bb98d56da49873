/*
 * Turns a MessageBoxRequest into a modal QMessageBox with Japanese button labels, and builds the
 * caution request used for refused input.
 */
#include "ui/dialogs/message_box.h"

#include <QAbstractButton>
#include <utility>

namespace orvel::ui {
namespace {

// Japanese button texts whether or not Qt's own translations are installed.
void NameButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, QString> names[] = {
        {QMessageBox::Ok, QStringLiteral("OK")},
        {QMessageBox::Cancel, QStringLiteral("キャンセル")},
        {QMessageBox::Yes, QStringLiteral("はい")},
        {QMessageBox::No, QStringLiteral("いいえ")}};
    for (const auto& [button, text] : names)
        if (QAbstractButton* b = box.button(button)) b->setText(text);
}

}  // namespace

QMessageBox::StandardButton ExecMessageBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    box.setInformativeText(request.detail);
    NameButtons(box);
    const int pressed = box.exec();
    // exec() returns the value of the standard button pressed, so the cast gives back that button.
    return static_cast<QMessageBox::StandardButton>(pressed);
}

MessageBoxRequest CautionBox(const QString& text) {
    return {text, QStringLiteral("注意！"), QMessageBox::Warning, QMessageBox::Ok, {}};
}

}  // namespace orvel::ui
