/*
 * Builds the settings window with one box or check per stored field, fills them from the
 * SettingsRecord it edits in place, and writes them back on OK. The constructor creates every
 * widget in its initializer list, lays them out through the section builders, then calls
 * showRecord and only after that connectImmediateBoxes. The time-signal and guest-auth checks
 * write to the record as soon as they toggle. Every other field waits for accept, which runs
 * firstRefusal, then storeFields, the optional NotificationChoices store, the connect-to address
 * and the save. The record and the address string are held by reference, so both must outlive the
 * dialog.
 */
#include "ui/dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/ipv4_edit.h"
#include "ui/widgets/named.h"
#include "ui/widgets/fitting_scroll_area.h"
#include "ui/dialogs/notification_choices.h"
#include "ui/widgets/ok_cancel_buttons.h"
#include "app/settings_checks.h"
#include "ui/dialogs/secret_key.h"
#include "ui/dialogs/settings_save.h"

namespace orvel::ui {
namespace {

// Longer than 8 bytes is allowed: OK keeps the first 8.
constexpr std::size_t KeyBoxBytes = 20;

// Passes the field's maxBytes to the box, so each text box's limit follows its field definition
// rather than a number repeated here.
Cp932LineEdit* TextBox(const TextField& f, const char* objectName, const QString& accessibleName, QWidget* parent) {
    return Named(new Cp932LineEdit(f.maxBytes, parent), objectName, accessibleName);
}

// Digits only, read as an unsigned number; what does not read as one counts as 0.
QLineEdit* NumberBox(const char* objectName, const QString& accessibleName, QWidget* parent) {
    auto* box = Named(new QLineEdit(parent), objectName, accessibleName);
    // Static, so the pattern is built once and shared by every number box.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,10}"));
    box->setValidator(new QRegularExpressionValidator(digits, box));
    // The width is one and a half times that of ten zeros, which leaves room for the longest entry
    // the validator admits.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) * 3 / 2);
    return box;
}

// toUInt sets ok to false for an empty text or for one beyond the uint range, so both come back as
// 0. For example, "12" gives 12 and "" gives 0.
std::uint32_t NumberIn(const QLineEdit* box) {
    bool ok = false;
    const uint value = box->text().toUInt(&ok);
    return ok ? value : 0;
}

void ShowNumber(QLineEdit* box, std::uint32_t value) { box->setText(QString::number(value)); }

QCheckBox* CheckBox(const QString& text, const char* objectName, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

// The label is parented to the buddy's parent, so the buddy must already have one; every box here
// is created with the dialog as its parent.
QLabel* Label(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

// The trailing stretch keeps the widgets packed to the left however wide the row grows.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    return row;
}

// Label and box side by side, one pair a row.
QGridLayout* LabelledBoxes(std::initializer_list<std::pair<QString, QWidget*>> rows) {
    // Labels go in column 0 and boxes in column 1, one grid row per pair, in the order given.
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [text, box] : rows) {
        grid->addWidget(Label(text, box), row, 0);
        grid->addWidget(box, row++, 1);
    }
    return grid;
}

}  // namespace

// Members are initialized in their header order, not this list's; no initializer here reads
// another member, so that order does not matter.
SettingsDialog::SettingsDialog(SettingsRecord& record, std::string& connectToAddress, SaveFunction save,
                               MessageBoxFunction showBox, QWidget* parent, Preferences* preferences)
    : QDialog(parent),
      record_(record),
      connectToAddress_(connectToAddress),
      save_(std::move(save)),
      showBox_(std::move(showBox)),
      handleName_(TextBox(field::handleName, "handleNameEdit", QStringLiteral("ハンドル名"), this)),
      ownKey_(Named(new Cp932LineEdit(KeyBoxBytes, this), "ownKeyEdit", QStringLiteral("自分の秘密鍵"))),
      noEnterSend_(CheckBox(QStringLiteral("Enter（Return）キー入力での自動送信を行わない"), "noEnterSendCheck", this)),
      autoLogSave_(CheckBox(QStringLiteral("ログの自動保存機能を使う"), "autoLogSaveCheck", this)),
      logPrefix_(TextBox(field::logPrefix, "logPrefixEdit", QStringLiteral("ログファイルの頭に付ける接頭語"), this)),
      rememberFontColour_(CheckBox(QStringLiteral("フォントと背景色の設定を記憶する"), "rememberFontColourCheck", this)),
      defaultServer_(Named(new Ipv4Edit(this), "defaultServerEdit", QStringLiteral("ＩＰアドレスを入力"))),
      startupPassword_(TextBox(field::startupPassword, "startupPasswordEdit", QStringLiteral("起動パスワード"), this)),
      maxClients_(NumberBox("maxClientsEdit", QStringLiteral("最大同時接続可能数"), this)),
      autoAccept_(CheckBox(QStringLiteral("クライアントを自動で受け入れる"), "autoAcceptCheck", this)),
      timeSignalOn_(CheckBox(QStringLiteral("時刻お知らせ機能を使う"), "timeSignalCheck", this)),
      timeSignalMinutes_(NumberBox("timeSignalMinutesEdit", QStringLiteral("分おきに"), this)),
      arrivalMessage_(TextBox(field::arrivalMessage, "arrivalMessageEdit", QStringLiteral("誰かがやってきた時"), this)),
      leaveMessage_(TextBox(field::leaveMessage, "leaveMessageEdit", QStringLiteral("友達が帰る時"), this)),
      logResendCount_(NumberBox("logResendCountEdit", QStringLiteral("ログ再送機能の設定"), this)),
      guestAuthOn_(CheckBox(QStringLiteral("ゲスト認証機能を使う"), "guestAuthCheck", this)),
      guestPassphrase_(TextBox(field::guestPassphrase, "guestPassphraseEdit", QStringLiteral("合い言葉"), this)) {
    setWindowTitle(QStringLiteral("設定"));
    startupPassword_->setEchoMode(QLineEdit::Password);
    // The sections are built only after every member widget exists, because each builder places
    // widgets made in the initializer list.
    auto* sections = new QVBoxLayout;
    for (QLayout* section :
         {identitySection(), logSection(), addressSection(), passwordSection(), serverSection(), messageSection()})
        sections->addLayout(section);
    // Without preferences, notifications_ stays null and accept skips storing it.
    if (preferences) sections->addWidget(notifications_ = new NotificationChoices(*preferences, this));
    auto* layout = new QVBoxLayout(this);
    // The buttons sit outside the scroll area, so they do not scroll with the settings.
    layout->addWidget(new FittingScrollArea(sections, this));
    layout->addLayout(buttonSection());
    // showRecord must run before connectImmediateBoxes. Its setChecked calls then emit toggled
    // with no handler attached, so nothing is written back to the record while it loads.
    showRecord();
    connectImmediateBoxes();
}

QLayout* SettingsDialog::identitySection() {
    return LabelledBoxes({{QStringLiteral("ハンドル名（ネット上での名前です）"), handleName_},
                          {QStringLiteral("自分の秘密鍵"), ownKey_}});
}

QLayout* SettingsDialog::logSection() {
    auto* column = new QVBoxLayout;
    column->addWidget(noEnterSend_);
    column->addWidget(autoLogSave_);
    column->addLayout(Row({Label(QStringLiteral("ログファイルの頭に付ける接頭語"), logPrefix_), logPrefix_,
                           new QLabel(QStringLiteral("（半角５字まで）"), this)}));
    column->addWidget(rememberFontColour_);
    return column;
}

QLayout* SettingsDialog::addressSection() {
    auto* reset = new QPushButton(QStringLiteral("戻す"), this);
    reset->setObjectName(QStringLiteral("resetAddressButton"));
    // Only the box changes here; the record takes the address only if OK is pressed afterwards.
    connect(reset, &QPushButton::clicked, this, [this] { defaultServer_->setAddress("0.0.0.0"); });
    return Row({Label(QStringLiteral("ＩＰアドレスを入力"), defaultServer_), defaultServer_, reset});
}

QLayout* SettingsDialog::passwordSection() {
    auto* column = new QVBoxLayout;
    auto* note = Label(QStringLiteral("このソフトの起動にパスワードを必要としたい場合に設定することが出来ます。"
                                      "空欄のままだと普通に起動します。"),
                       startupPassword_);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addLayout(Row({startupPassword_, new QLabel(QStringLiteral("（半角・最大８文字）"), this)}));
    return column;
}

QLayout* SettingsDialog::serverSection() {
    auto* column = new QVBoxLayout;
    column->addLayout(Row({Label(QStringLiteral("最大同時接続可能数"), maxClients_), maxClients_,
                           new QLabel(QStringLiteral("クライアント（最大　１２）"), this)}));
    column->addWidget(autoAccept_);
    column->addLayout(Row({timeSignalOn_, timeSignalMinutes_, Label(QStringLiteral("分おきに"), timeSignalMinutes_)}));
    column->addLayout(Row({guestAuthOn_, Label(QStringLiteral("合い言葉"), guestPassphrase_), guestPassphrase_,
                           new QLabel(QStringLiteral("（全角２０字まで）"), this)}));
    return column;
}

QLayout* SettingsDialog::messageSection() {
    QGridLayout* grid = LabelledBoxes(
        {{QStringLiteral("誰かがやってきた時"), arrivalMessage_}, {QStringLiteral("友達が帰る時"), leaveMessage_}});
    auto* resend = new QGroupBox(QStringLiteral("ログ再送機能の設定"), this);
    resend->setLayout(Row({Label(QStringLiteral("過去"), logResendCount_), logResendCount_,
                           new QLabel(QStringLiteral("メッセージ"), this)}));
    // After the two message rows, rowCount() is 2, so the group goes in row 2, spanning one row
    // and both columns.
    grid->addWidget(resend, grid->rowCount(), 0, 1, 2);
    return grid;
}

QLayout* SettingsDialog::buttonSection() {
    auto* secret = new QPushButton(QStringLiteral("秘密機能設定"), this);
    secret->setObjectName(QStringLiteral("secretSettingsButton"));
    // The dialog only emits secretSettingsRequested; opening the other window is left to whatever
    // connects to that signal.
    connect(secret, &QPushButton::clicked, this, &SettingsDialog::secretSettingsRequested);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* row = new QHBoxLayout;
    row->addWidget(secret);
    row->addStretch();
    row->addWidget(buttons);
    return row;
}

void SettingsDialog::showRecord() {
    // Numbers are shown first, then the checks; each check is on when its stored value is nonzero.
    ShowNumber(maxClients_, record_.Get(field::maxClients));
    ShowNumber(timeSignalMinutes_, record_.Get(field::timeSignalMinutes));
    ShowNumber(logResendCount_, record_.Get(field::logResendCount));
    autoAccept_->setChecked(record_.Get(field::autoAccept) != 0);
    timeSignalOn_->setChecked(record_.Get(field::timeSignalOn) != 0);
    noEnterSend_->setChecked(record_.Get(field::noEnterSend) != 0);
    rememberFontColour_->setChecked(record_.Get(field::rememberFontColour) != 0);
    guestAuthOn_->setChecked(record_.Get(field::guestAuthOn) != 0);
    // The record keeps the opposite sense: a stored noAutoLogSave of 0 shows the box ticked, and 1
    // shows it clear.
    autoLogSave_->setChecked(record_.Get(field::noAutoLogSave) == 0);

    handleName_->setCp932(record_.Get(field::handleName));
    ownKey_->setCp932(app::KeyText(record_.Get(field::ownKey)));
    defaultServer_->setAddress(record_.Get(field::defaultServer));
    logPrefix_->setCp932(record_.Get(field::logPrefix));
    startupPassword_->setCp932(record_.Get(field::startupPassword));
    guestPassphrase_->setCp932(record_.Get(field::guestPassphrase));

    // An empty message stands for its default; the record takes the default at once.
    if (record_.Get(field::arrivalMessage).empty()) record_.Set(field::arrivalMessage, DefaultArrivalMessage());
    if (record_.Get(field::leaveMessage).empty()) record_.Set(field::leaveMessage, DefaultLeaveMessage());
    arrivalMessage_->setCp932(record_.Get(field::arrivalMessage));
    leaveMessage_->setCp932(record_.Get(field::leaveMessage));

    // The enabled states follow the checks as loaded; from here on, the toggled handlers keep them
    // in step.
    timeSignalMinutes_->setEnabled(timeSignalOn_->isChecked());
    guestPassphrase_->setEnabled(guestAuthOn_->isChecked());
}

// These two take effect on the click, even if the dialog is then cancelled.
void SettingsDialog::connectImmediateBoxes() {
    // Besides writing the record at once, each handler enables or disables the box that only
    // matters while its check is on.
    connect(timeSignalOn_, &QCheckBox::toggled, this, [this](bool on) {
        record_.Set(field::timeSignalOn, on ? 1 : 0);
        timeSignalMinutes_->setEnabled(on);
    });
    connect(guestAuthOn_, &QCheckBox::toggled, this, [this](bool on) {
        record_.Set(field::guestAuthOn, on ? 1 : 0);
        guestPassphrase_->setEnabled(on);
    });
}

QString SettingsDialog::firstRefusal() const {
    // The client count is judged first and the key second, and only the first failing check's text
    // is returned. An empty string lets OK proceed. A count box that reads as 0 is judged like any
    // other value.
    switch (app::CheckClientCount(NumberIn(maxClients_))) {
        case app::ClientCountCheck::TooMany: return QStringLiteral("１２以上の数値を指定することは出来ません");
        case app::ClientCountCheck::TooFew: return QStringLiteral("１未満の数値を指定することは出来ません");
        case app::ClientCountCheck::Fits: break;
    }
    // A key box holding fewer bytes than a key gives no key, so this refusal appears.
    if (!app::SecretKeyFrom(ownKey_->cp932())) return WrongKeyLengthText();
    return {};
}

// Call this only after firstRefusal has returned empty, because the key line dereferences
// SecretKeyFrom's result, which is present only then. Every field is written, including the two
// checks already written on toggle.
void SettingsDialog::storeFields() {
    record_.Set(field::handleName, handleName_->cp932());
    record_.Set(field::ownKey, *app::SecretKeyFrom(ownKey_->cp932()));
    record_.Set(field::noEnterSend, noEnterSend_->isChecked() ? 1 : 0);
    // Inverted on the way back: a ticked box stores 0.
    record_.Set(field::noAutoLogSave, autoLogSave_->isChecked() ? 0 : 1);
    record_.Set(field::logPrefix, logPrefix_->cp932());
    record_.Set(field::rememberFontColour, rememberFontColour_->isChecked() ? 1 : 0);
    record_.Set(field::defaultServer, defaultServer_->address());
    record_.Set(field::startupPassword, startupPassword_->cp932());
    record_.Set(field::maxClients, NumberIn(maxClients_));
    record_.Set(field::autoAccept, autoAccept_->isChecked() ? 1 : 0);
    record_.Set(field::timeSignalOn, timeSignalOn_->isChecked() ? 1 : 0);
    record_.Set(field::timeSignalMinutes, NumberIn(timeSignalMinutes_));
    record_.Set(field::arrivalMessage, arrivalMessage_->cp932());
    record_.Set(field::leaveMessage, leaveMessage_->cp932());
    record_.Set(field::logResendCount, NumberIn(logResendCount_));
    record_.Set(field::guestAuthOn, guestAuthOn_->isChecked() ? 1 : 0);
    record_.Set(field::guestPassphrase, guestPassphrase_->cp932());
}

void SettingsDialog::accept() {
    // On a refusal the box is shown and the dialog stays open, with nothing stored.
    if (const QString refusal = firstRefusal(); !refusal.isEmpty()) {
        showBox_(this, CautionBox(refusal));
        return;
    }
    storeFields();
    if (notifications_) notifications_->store();
    // This is read after storeFields, so the connect-to address is the one just entered.
    connectToAddress_ = record_.Get(field::defaultServer);
    // A failed save shows its box, yet the dialog still closes as accepted, with the record
    // already changed in memory.
    SaveSettingsOrSay(save_, showBox_, this);
    QDialog::accept();
}

}  // namespace orvel::ui
