#pragma once

#include <QDialog>

#include "net/client.h"
#include "ui/dialogs/message_box.h"

class QListWidget;
class QPushButton;

namespace orvel::ui {

class Cp932LineEdit;
class Ipv4Edit;

// "接続先情報の入力": the server's address and a normal or a guest login. The attempt runs on
// the network thread, so the dialog keeps drawing its waiting caption; it stays modal and takes
// no second attempt meanwhile, and its cancel or close ends the attempt at once.
class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    ConnectDialog(OrvelState& state, Client& client, MessageBoxFunction showBox = ExecMessageBox, QWidget* parent = nullptr);
    ~ConnectDialog() override;

    // Refuses in server mode with its box; otherwise runs the dialog. True once connected.
    static bool run(OrvelState& state, Client& client, QWidget* parent, MessageBoxFunction showBox = ExecMessageBox);

    bool attempting() const { return attempting_; }
    void reject() override;

signals:
    void attemptFinished(bool connected);

private:
    void normalLogin();
    void guestLogin();
    void attempt();
    void finish(bool connected);

    OrvelState& state_;
    Client& client_;
    MessageBoxFunction showBox_;
    Ipv4Edit* address_;
    QListWidget* servers_;
    Cp932LineEdit* guestName_;
    Cp932LineEdit* passphrase_;
    QList<QPushButton*> buttons_;
    bool attempting_ = false;
};

}  // namespace orvel::ui
