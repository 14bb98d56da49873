#pragma once

#include <QObject>
#include <atomic>
#include <deque>

#include "net/user_interface.h"
#include "ui/dialogs/message_box.h"

namespace orvel::ui {

// What the network asks of a person, carried over to the GUI thread. Create it on the GUI
// thread. Notifications are queued and coalesced into the signals below; boxes wait in a queue
// and are shown modally one at a time, in the order asked. Nothing here blocks the asker.
class QtUserInterface : public QObject, public UserInterface {
    Q_OBJECT
public:
    explicit QtUserInterface(MessageBoxFunction showBox = ExecMessageBox, QObject* parent = nullptr);

    void ShowMessageBox(MessageBox box, AnswerHandler answer = {}, StillWanted wanted = {}) override;
    void MessagesAdded() override;
    void ListsChanged() override;
    void SetActivityLamp(bool active) override;

    // The program is ending: boxes not shown yet are dropped, and later ones too.
    void close();

signals:
    void messagesAdded();
    void listsChanged();
    // The latest state only, however many changes came meanwhile.
    void activityLampChanged(bool active);

private:
    struct Pending {
        MessageBox box;
        AnswerHandler answer;
        StillWanted wanted;
    };
    void enqueue(Pending pending);
    void showNext();
    void post(std::atomic<bool>& pending, void (QtUserInterface::*deliver)());
    void deliverMessagesAdded();
    void deliverListsChanged();
    void deliverLamp();

    MessageBoxFunction showBox_;
    std::atomic<bool> messagesPending_{false};
    std::atomic<bool> listsPending_{false};
    std::atomic<bool> lampPending_{false};
    std::atomic<bool> lampOn_{false};
    std::atomic<bool> closing_{false};
    std::deque<Pending> boxes_;  // GUI thread only
    bool showing_ = false;
};

}  // namespace orvel::ui
