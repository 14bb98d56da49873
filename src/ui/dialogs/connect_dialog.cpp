/*
 * The address box, the server list, the guest fields and three buttons write into OrvelState.login
 * and run.connectToAddress. After that, attempt() calls Client::Connect. The callback may come
 * from another thread, so it posts finish() back to the application's thread, and a QPointer
 * checks that the dialog still exists. While attempting_ is set, the login buttons are disabled,
 * and reject() or the destructor cancels the connection.
 */
#include "ui/dialogs/connect_dialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/ipv4_edit.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

// The guest name and passphrase boxes each take up to 39 bytes.
constexpr std::size_t GuestFieldMaxBytes = 39;
const QString Caption = QStringLiteral("接続先情報の入力");

}  // namespace

ConnectDialog::ConnectDialog(OrvelState& state, Client& client, MessageBoxFunction showBox, QWidget* parent)
    : QDialog(parent), state_(state), client_(client), showBox_(std::move(showBox)) {
    setObjectName(QStringLiteral("connectDialog"));
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    address_ = new Ipv4Edit(this);
    address_->setObjectName(QStringLiteral("addressBox"));
    address_->setAddress(state_.run.connectToAddress);
    form->addRow(QStringLiteral("接続先ＩＰアドレス"), address_);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("接続先（サーバ）"), this));
    servers_ = new QListWidget(this);
    servers_->setObjectName(QStringLiteral("serverList"));
    servers_->setAccessibleName(QStringLiteral("接続先（サーバ）"));
    {
        // The list rows follow the book's order, so a row number is the entry index stored in
        // login.serverEntry.
        MutexLock lock(state_.sessionMutex);
        for (int i = 0; i < state_.addressBook.book.Count(); ++i) servers_->addItem(FromCp932(state_.addressBook.book.Entry(i).Name()));
    }
    layout->addWidget(servers_);

    auto* guest = new QFormLayout;
    guestName_ = new Cp932LineEdit(GuestFieldMaxBytes, this);
    guestName_->setObjectName(QStringLiteral("guestNameBox"));
    guestName_->setColours(Qt::black, QColor(235, 255, 250));
    guestName_->setCp932(state_.settings.record.Get(field::chatName));
    passphrase_ = new Cp932LineEdit(GuestFieldMaxBytes, this);
    passphrase_->setObjectName(QStringLiteral("passphraseBox"));
    passphrase_->setColours(Qt::black, QColor(245, 245, 230));
    guest->addRow(QStringLiteral("ゲスト名"), guestName_);
    guest->addRow(QStringLiteral("合い言葉"), passphrase_);
    layout->addLayout(guest);

    auto* row = new QHBoxLayout;
    const std::pair<const char*, void (ConnectDialog::*)()> actions[] = {
        {"通常接続", &ConnectDialog::normalLogin}, {"ゲストログイン", &ConnectDialog::guestLogin}, {"ｷｬﾝｾﾙ", &ConnectDialog::reject}};
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
        buttons_ << button;
    }
    buttons_[0]->setObjectName(QStringLiteral("normalLoginButton"));
    buttons_[1]->setObjectName(QStringLiteral("guestLoginButton"));
    buttons_[2]->setObjectName(QStringLiteral("cancelButton"));
    layout->addLayout(row);
}

ConnectDialog::~ConnectDialog() {
    // A dialog destroyed mid-attempt cancels the connection, so no finished attempt arrives for it
    // later.
    if (attempting_) client_.CancelConnect();
}

bool ConnectDialog::run(OrvelState& state, Client& client, QWidget* parent, MessageBoxFunction showBox) {
    if (state.run.serverMode) {
        showBox(parent, CautionBox(QStringLiteral("クライアントモード時のみ有効です")));
        return false;
    }
    // This notice shows before the dialog opens; it does not stop the dialog.
    if (state.run.startInClientMode)
        showBox(parent, {QStringLiteral("ＩＣＱモードで起動しました。接続先は改めて選択してください"), QStringLiteral("説明"),
                         QMessageBox::NoIcon, QMessageBox::Ok, {}});
    ConnectDialog dialog(state, client, showBox, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ConnectDialog::normalLogin() {
    state_.run.connectToAddress = address_->address();
    // A current row alone is not enough: the item must also be selected.
    if (servers_->currentRow() < 0 || !servers_->currentItem()->isSelected()) {
        showBox_(this, CautionBox(QStringLiteral("接続先（サーバ）を選択して下さい！")));
        return;
    }
    state_.login.serverEntry = servers_->currentRow();
    state_.login.asGuest = false;
    // A normal login turns the activity lamp on, and a guest login turns it off.
    state_.ui.SetActivityLamp(true);
    attempt();
}

void ConnectDialog::guestLogin() {
    state_.run.connectToAddress = address_->address();
    state_.login.asGuest = true;
    state_.ui.SetActivityLamp(false);
    state_.login.guestName = guestName_->cp932();
    state_.login.guestPassphrase = passphrase_->cp932();
    attempt();
}

void ConnectDialog::attempt() {
    // Return early while an attempt is running, so there is never a second concurrent Connect.
    if (attempting()) return;
    setWindowTitle(QStringLiteral("サーバを探しています・・・・・しばらくお待ち下さい。"));
    buttons_[0]->setEnabled(false);  // the cancel button stays: it ends the attempt
    buttons_[1]->setEnabled(false);
    attempting_ = true;
    // The callback captures only a QPointer and posts to qApp. finish then runs on the
    // application's thread, and does nothing if the dialog has been destroyed.
    client_.Connect(state_.run.connectToAddress, [dialog = QPointer(this)](bool connected) {
        QMetaObject::invokeMethod(qApp, [dialog, connected] {
            if (dialog) dialog->finish(connected);
        }, Qt::QueuedConnection);
    });
}

void ConnectDialog::finish(bool connected) {
    // A result that arrives after reject() cleared attempting_ is ignored.
    if (!attempting_) return;
    attempting_ = false;
    setWindowTitle(Caption);
    for (QPushButton* button : buttons_) button->setEnabled(true);
    // Listeners hear every result. A failure leaves the dialog open with its buttons re-enabled so
    // another attempt can be made.
    emit attemptFinished(connected);
    if (!connected) return;
    state_.ui.SetActivityLamp(false);
    accept();
}

// Escape, the close box and "ｷｬﾝｾﾙ" end a running attempt without a word.
void ConnectDialog::reject() {
    // This undoes what attempt() set up: it cancels the connection, restores the caption,
    // re-enables the buttons and turns off the lamp.
    if (attempting_) {
        attempting_ = false;
        client_.CancelConnect();
        setWindowTitle(Caption);
        for (QPushButton* button : buttons_) button->setEnabled(true);
        state_.ui.SetActivityLamp(false);
    }
    QDialog::reject();
}

}  // namespace orvel::ui
