/*
 * Carries the session's user-interface calls over to the Qt event loop of this object's thread.
 * Message box requests are posted, queued and shown one at a time through the injected box
 * function, and each pressed button is mapped back to the session's answer type. Messages-added,
 * lists-changed and lamp updates are merged through atomic flags, so at most one queued signal of
 * each kind waits at a time. close drops the waiting boxes and turns away new ones; the exit
 * sequence calls it before saving.
 */
#include "ui/app/qt_user_interface.h"

#include <algorithm>

#include "ui/widgets/qt_text.h"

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
    // BoxIcon::None, and any value the switch does not name, shows no icon.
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
    switch (pressed) {
        case QMessageBox::Ok: return BoxAnswer::Ok;
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        default: break;
    }
    // For example, Escape on a Yes/No box gives No, on an OK/Cancel box gives Cancel, and on an OK
    // box gives Ok.
    if (buttons == BoxButtons::YesNo) return BoxAnswer::No;
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

}  // namespace

QtUserInterface::QtUserInterface(MessageBoxFunction showBox, QObject* parent)
    : QObject(parent), showBox_(std::move(showBox)) {}

void QtUserInterface::ShowMessageBox(MessageBox box, AnswerHandler answer, StillWanted wanted) {
    // After close, a request is dropped and its answer handler is never called.
    if (closing_) return;
    // Queued, so the deque and the box are only touched on this object's thread, whichever thread
    // asked.
    QMetaObject::invokeMethod(this, [this, p = Pending{std::move(box), std::move(answer), std::move(wanted)}]() mutable { enqueue(std::move(p)); },
                              Qt::QueuedConnection);
}

void QtUserInterface::enqueue(Pending pending) {
    // A peer repeating a message that only needs OK would otherwise stack up boxes without end.
    const auto same = [&](const Pending& p) { return !p.answer && p.box.text == pending.box.text && p.box.caption == pending.box.caption; };
    // Only boxes without an answer handler merge, and only with one still waiting in the deque;
    // one already on screen has been popped, so a repeat of it queues again.
    if (!pending.answer && std::any_of(boxes_.begin(), boxes_.end(), same)) return;
    boxes_.push_back(std::move(pending));
    showNext();
}

// A box runs its own event loop, where the next one may be enqueued: that one waits its turn.
void QtUserInterface::showNext() {
    if (showing_) return;
    showing_ = true;
    while (!boxes_.empty() && !closing_) {
        Pending p = std::move(boxes_.front());
        boxes_.pop_front();
        // wanted is checked before showing and again before answering, because the session can
        // move on while the box's own loop runs.
        if (p.wanted && !p.wanted()) continue;
        const MessageBoxRequest request{FromCp932(p.box.text), FromCp932(p.box.caption), ToQt(p.box.icon), ToQt(p.box.buttons), {}};
        const BoxAnswer answer = FromQt(showBox_(nullptr, request), p.box.buttons);
        if (p.answer && (!p.wanted || p.wanted())) p.answer(answer);
    }
    showing_ = false;
}

void QtUserInterface::close() {
    closing_ = true;
    boxes_.clear();
}

void QtUserInterface::MessagesAdded() { post(messagesPending_, &QtUserInterface::deliverMessagesAdded); }

void QtUserInterface::ListsChanged() { post(listsPending_, &QtUserInterface::deliverListsChanged); }

void QtUserInterface::SetActivityLamp(bool active) {
    lampOn_ = active;
    post(lampPending_, &QtUserInterface::deliverLamp);
}

// One delivery is queued at a time; what arrives before it runs is carried by it.
void QtUserInterface::post(std::atomic<bool>& pending, void (QtUserInterface::*deliver)()) {
    // exchange returns the old flag: when a delivery is already queued, this call adds nothing and
    // rides on that one.
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void QtUserInterface::deliverMessagesAdded() {
    // Cleared before emitting, so a change that arrives while the slots run queues a fresh
    // delivery rather than being lost.
    messagesPending_ = false;
    emit messagesAdded();
}

void QtUserInterface::deliverListsChanged() {
    listsPending_ = false;
    emit listsChanged();
}

void QtUserInterface::deliverLamp() {
    // The lamp value is read at delivery, so the latest setting wins: on and then off before
    // delivery gives one signal carrying false.
    lampPending_ = false;
    emit activityLampChanged(lampOn_);
}

}  // namespace orvel::ui
