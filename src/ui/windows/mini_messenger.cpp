/*
 * Wires a disguised one-line input to the caller's send function. The box and its button sit in
 * the MiniWindow row, placed 100,100 dialog units into the owner.
 */
#include "ui/windows/mini_messenger.h"

#include <QPushButton>
#include <utility>

#include "app/typed_line.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/named.h"

namespace orvel::ui {

MiniMessenger::MiniMessenger(bool colour, SendFunction send, QWidget* owner)
    : MiniWindow(QStringLiteral("Microsoft(c) Visual Console"), {100, 100}, {210, 11}, owner),
      send_(std::move(send)),
      box_(Named(new Cp932LineEdit(app::InputMaxBytes, this), "messengerEdit", QStringLiteral("Console"))) {
    setObjectName(QStringLiteral("miniMessenger"));
    if (colour) box_->setColours(Qt::black, QColor(210, 255, 255));
    connect(addRow(box_, QStringLiteral("send"), "sendButton"), &QPushButton::clicked, this, &MiniMessenger::sendTyped);
}

void MiniMessenger::sendTyped() {
    const std::string text = box_->cp932();
    if (text.empty()) return;
    // The box is emptied only when send_ reports success, so a failed send leaves the text in
    // place to send again.
    if (send_(text)) box_->clear();
}

}  // namespace orvel::ui
