#pragma once

#include <QObject>
#include <atomic>

#include "net/user_interface.h"
#include "ui/message_box.h"

namespace orvel::ui {

// What the network asks of a person, carried over to the GUI thread. Create it on the GUI
// thread. Notifications are queued and coalesced into the signals below and never block; a
// box asked from another thread blocks that thread until answered; asked on the GUI thread it
// is shown at once.
class QtUserInterface : public QObject, public UserInterface {
    Q_OBJECT
public:
    explicit QtUserInterface(MessageBoxFunction showBox = ExecMessageBox, QObject* parent = nullptr);

    BoxAnswer ShowMessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                             BoxButtons buttons) override;
    void MessagesAdded() override;
    void ListsChanged() override;
    void SetActivityLamp(bool active) override;

    // The program is ending: boxes asked from other threads are answered at once with their
    // negative answer, so no thread waits for a window thread that is about to join it.
    void Close();

signals:
    void messagesAdded();
    void listsChanged();
    // The latest state only, however many changes came meanwhile.
    void activityLampChanged(bool active);

private:
    BoxAnswer showOnThisThread(const MessageBoxRequest& request);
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
};

}  // namespace orvel::ui
