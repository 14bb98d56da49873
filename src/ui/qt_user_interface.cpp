/*
 * Carries the network's UserInterface calls, which may come from any thread, over to the GUI
 * thread this object lives on. Box requests are converted from CP932 and the engine's enums into a
 * MessageBoxRequest, shown through showBox_, and the pressed button is converted back; a call from
 * another thread blocks on a queued call until the answer returns. Notifications go through post,
 * where an atomic pending flag per kind keeps at most one delivery of each queued. Close sets
 * closing_, which both the asking thread and the GUI thread read.
 */
#include "ui/qt_user_interface.h"

#include <QThread>

#include "ui/qt_text.h"

namespace orvel::ui {
namespace {

QMessageBox::Icon ToQt(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Exclamation: return QMessageBox::Warning;
        case BoxIcon::Error: return QMessageBox::Critical;
        case BoxIcon::Question: return QMessageBox::Question;
        case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// A box closed without a button counts as its negative answer.
BoxAnswer FromQt(QMessageBox::StandardButton pressed, BoxButtons buttons) {
    // Any other button, Cancel included, falls through: an OkCancel box then answers Cancel, and a
    // YesNo box answers No.
    switch (pressed) {
        case QMessageBox::Ok: return BoxAnswer::Ok;
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        default: break;
    }
    if (buttons == BoxButtons::YesNo) return BoxAnswer::No;
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

}  // namespace

QtUserInterface::QtUserInterface(MessageBoxFunction showBox, QObject* parent)
    : QObject(parent), showBox_(std::move(showBox)) {}

BoxAnswer QtUserInterface::ShowMessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                                          BoxButtons buttons) {
    const MessageBoxRequest request{FromCp932(text), FromCp932(caption), ToQt(icon), ToQt(buttons), {}};
    const auto ask = [&] { return FromQt(showBox_(nullptr, request), buttons); };
    // A blocking call to one's own thread would wait for itself.
    if (QThread::currentThread() == thread()) return ask();
    const auto unanswered = [&] { return FromQt(QMessageBox::NoButton, buttons); };
    // closing_ is checked before queuing and again inside the queued call, so a Close that arrives
    // while the call waits still yields the negative answer.
    if (closing_) return unanswered();
    BoxAnswer answer = BoxAnswer::Cancel;
    QMetaObject::invokeMethod(this, [&] { return closing_ ? unanswered() : ask(); }, Qt::BlockingQueuedConnection, &answer);
    return answer;
}

void QtUserInterface::Close() { closing_ = true; }

void QtUserInterface::MessagesAdded() { post(messagesPending_, &QtUserInterface::deliverMessagesAdded); }

void QtUserInterface::ListsChanged() { post(listsPending_, &QtUserInterface::deliverListsChanged); }

void QtUserInterface::SetActivityLamp(bool active) {
    // The value is stored before posting, so the single queued delivery emits the newest one.
    lampOn_ = active;
    post(lampPending_, &QtUserInterface::deliverLamp);
}

// One delivery is queued at a time; what arrives before it runs is carried by it.
void QtUserInterface::post(std::atomic<bool>& pending, void (QtUserInterface::*deliver)()) {
    // exchange returns the old flag, so only the call that flips it from false queues a delivery;
    // later calls return until the deliverer clears it.
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void QtUserInterface::deliverMessagesAdded() {
    // The flag is cleared before emitting, so a notification raised during the emit queues a fresh
    // delivery instead of being dropped.
    messagesPending_ = false;
    emit messagesAdded();
}

void QtUserInterface::deliverListsChanged() {
    listsPending_ = false;
    emit listsChanged();
}

void QtUserInterface::deliverLamp() {
    lampPending_ = false;
    emit activityLampChanged(lampOn_);
}

}  // namespace orvel::ui
