/*
 * Edits the surprise-mode part of the settings record. The constructor builds the sections inside
 * a fitting scroll area, then copies the record into the widgets through showRecord(). accept()
 * refuses until a disguise icon was picked from the list. Otherwise storeFields() writes every
 * widget back to the record, the settings are saved, and the dialog closes. Cancel leaves the
 * record as it was loaded. The icon choice lives in chosenIcon_, apart from the combo box's
 * editable text.
 */
#include "ui/dialogs/secret_function_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/surprise/disguise_icon.h"
#include "ui/widgets/named.h"
#include "ui/widgets/fitting_scroll_area.h"
#include "ui/widgets/ok_cancel_buttons.h"
#include "ui/dialogs/settings_save.h"

namespace orvel::ui {
namespace {

// The password box takes what the record keeps, so the password that works now still works
// after a restart.
constexpr std::size_t ReturnPasswordBytes = field::returnPassword.maxBytes;

// The UTF-8 literal becomes both the visible label and the accessible name.
QCheckBox* CheckBox(const char* text, const char* objectName, QWidget* parent) {
    const QString label = QString::fromUtf8(text);
    return Named(new QCheckBox(label, parent), objectName, label);
}

// The box takes its byte limit from the record field it edits, so what is typed is sized to that
// field; only maxBytes of `f` is used.
Cp932LineEdit* TextBox(const TextField& f, const char* objectName, const char* accessibleName, QWidget* parent) {
    return Named(new Cp932LineEdit(f.maxBytes, parent), objectName, QString::fromUtf8(accessibleName));
}

// The record keeps each switch as the number 1 or 0.
std::uint32_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

SecretFunctionDialog::SecretFunctionDialog(SettingsRecord& record, SaveFunction save, MessageBoxFunction showBox,
                                           AskFileNameFunction askFileName, QWidget* parent)
    : QDialog(parent),
      record_(record),
      save_(std::move(save)),
      showBox_(std::move(showBox)),
      askFileName_(std::move(askFileName)),
      secretOn_(CheckBox("秘密機能を使う", "secretOnCheck", this)),
      actions_(new QButtonGroup(this)),
      icon_(Named(new QComboBox(this), "trayIconList", QStringLiteral("タスクトレイ偽装アイコンの選択"))),
      trayMessage_(TextBox(field::trayMessage, "trayMessageEdit", "タスクトレイメッセージ", this)),
      messengerOn_(CheckBox("ミニミニメッセンジャーを起動する", "miniMessengerCheck", this)),
      pagerOn_(CheckBox("ミニミニページャーを起動する", "miniPagerCheck", this)),
      miniColour_(CheckBox("ミニミニカラー", "miniColourCheck", this)),
      launchAppOn_(CheckBox("アプリケーションをすぐさま起動する", "launchAppCheck", this)),
      appPath_(TextBox(field::appPath, "appPathEdit", "実行パス", this)),
      appArguments_(TextBox(field::appArguments, "appArgumentsEdit", "コマンドラインオプション", this)),
      returnPassword_(Named(new Cp932LineEdit(ReturnPasswordBytes, this), "returnPasswordEdit",
                            QStringLiteral("パスワード"))) {
    setObjectName(QStringLiteral("secretFunctionDialog"));
    setWindowTitle(QStringLiteral("秘密機能の設定"));
    returnPassword_->setEchoMode(QLineEdit::Password);
    // The icon list must be filled before showRecord() sets its current index.
    setUpIconList();
    auto* sections = new QVBoxLayout;
    sections->addWidget(secretOn_);
    // The sections stack top to bottom in this order, under the main switch.
    for (QLayout* section : {actionSection(), traySection(), windowSection(), applicationSection(), returnSection()})
        sections->addLayout(section);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new FittingScrollArea(sections, this));
    layout->addWidget(OkCancelButtons(this));
    // Runs last, once every widget it fills exists.
    showRecord();
}

QLayout* SecretFunctionDialog::actionSection() {
    struct ActionButton {
        SurpriseAction action;
        const char* text;
        const char* objectName;
    };
    const ActionButton buttons[] = {{SurpriseAction::Minimise, "最小化する", "minimiseRadio"},
                                    {SurpriseAction::Tray, "タスクトレイに入れる", "trayRadio"},
                                    {SurpriseAction::EndChat, "終了する", "exitRadio"},
                                    {SurpriseAction::Conspicuous, "やたら目立つ（意味無し(^_^;）", "conspicuousRadio"}};
    auto* group = Named(new QGroupBox(this), "surpriseActionGroup", QStringLiteral("びっくりした時の動作"));
    auto* column = new QVBoxLayout(group);
    for (const ActionButton& b : buttons) {
        const QString text = QString::fromUtf8(b.text);
        auto* radio = Named(new QRadioButton(text, group), b.objectName, text);
        // Each button's id is the number of its SurpriseAction, so checkedId() and button(id) map
        // straight to the value the record keeps.
        actions_->addButton(radio, static_cast<int>(b.action));
        column->addWidget(radio);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(group);
    return row;
}

QLayout* SecretFunctionDialog::traySection() {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("タスクトレイ偽装アイコンの選択"), icon_);
    form->addRow(QStringLiteral("タスクトレイメッセージ"), trayMessage_);
    return form;
}

QLayout* SecretFunctionDialog::windowSection() {
    auto* column = new QVBoxLayout;
    for (QWidget* box : {messengerOn_, pagerOn_, miniColour_}) column->addWidget(box);
    return column;
}

QLayout* SecretFunctionDialog::applicationSection() {
    auto* path = new QHBoxLayout;
    path->addWidget(appPath_);
    // The path browser asks for an executable; the arguments browser below accepts any file.
    path->addWidget(browseButton("appPathBrowseButton", appPath_, FileKind::Executable));
    auto* arguments = new QHBoxLayout;
    arguments->addWidget(appArguments_);
    arguments->addWidget(browseButton("appArgumentsBrowseButton", appArguments_, FileKind::Any));
    auto* form = new QFormLayout;
    form->addRow(launchAppOn_);
    form->addRow(QStringLiteral("実行パス"), path);
    form->addRow(QStringLiteral("コマンドラインオプション"), arguments);
    return form;
}

QLayout* SecretFunctionDialog::returnSection() {
    const QString title = QStringLiteral("びっくり機能復帰時の設定（タスクトレイ選択時のみ有効）");
    auto* group = Named(new QGroupBox(title, this), "returnGroup", title);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("パスワード"), returnPassword_);
    auto* row = new QHBoxLayout;
    row->addWidget(group);
    return row;
}

// The chosen file replaces the box's text through the box's own limits; nothing is stored
// before OK.
QWidget* SecretFunctionDialog::browseButton(const char* objectName, Cp932LineEdit* box, FileKind kind) {
    auto* button = Named(new QPushButton(QStringLiteral("参照"), this), objectName, QStringLiteral("参照"));
    connect(button, &QPushButton::clicked, this, [this, box, kind] {
        // An empty starting directory is passed; a cancelled or empty answer leaves the box's text
        // unchanged.
        const std::optional<QString> path = askFileName_(this, QString(), kind);
        if (!path || path->isEmpty()) return;
        // Selecting all and then inserting replaces the whole text through the line edit's insert,
        // so the box's own limits apply to the chosen path.
        box->selectAll();
        box->insert(*path);
    });
    return button;
}

// An editable list whose typed text never selects an entry: only a pick from the list counts.
void SecretFunctionDialog::setUpIconList() {
    icon_->setEditable(true);
    icon_->setInsertPolicy(QComboBox::NoInsert);
    icon_->setCompleter(nullptr);
    icon_->addItems(DisguiseIconNames());
    // Qt would select an entry whose name was typed in full once editing ends.
    disconnect(icon_->lineEdit(), &QLineEdit::editingFinished, icon_, nullptr);
    // Any typing drops the choice, so OK is refused until an entry is picked from the list again.
    connect(icon_->lineEdit(), &QLineEdit::textEdited, this, [this] { chosenIcon_ = -1; });
    connect(icon_, &QComboBox::activated, this, [this](int index) {
        chosenIcon_ = index;
        // Puts the picked entry's full name back into the edit field, replacing any half-typed
        // text.
        icon_->setEditText(icon_->itemText(index));
    });
}

void SecretFunctionDialog::showRecord() {
    trayMessage_->setCp932(record_.Get(field::trayMessage));
    appPath_->setCp932(record_.Get(field::appPath));
    appArguments_->setCp932(record_.Get(field::appArguments));
    returnPassword_->setCp932(record_.Get(field::returnPassword));
    secretOn_->setChecked(record_.Get(field::secretOn) != 0);
    messengerOn_->setChecked(record_.Get(field::miniMessengerOn) != 0);
    pagerOn_->setChecked(record_.Get(field::miniPagerOn) != 0);
    launchAppOn_->setChecked(record_.Get(field::launchAppOn) != 0);
    miniColour_->setChecked(record_.Get(field::miniColour) != 0);

    const std::uint32_t icon = record_.Get(field::trayIconIndex);
    // A stored index at or beyond DisguiseIconCount shows no selection and leaves OK refused until
    // an icon is picked.
    chosenIcon_ = icon < DisguiseIconCount ? static_cast<int>(icon) : -1;
    icon_->setCurrentIndex(chosenIcon_);

    const std::uint32_t action = record_.Get(field::surpriseAction);
    // A stored 0 is shown as Minimise. Any other value is cast as it stands, and if no radio
    // button has that id, none is checked.
    const auto shown = action == 0 ? SurpriseAction::Minimise : static_cast<SurpriseAction>(action);
    if (QAbstractButton* button = actions_->button(static_cast<int>(shown))) button->setChecked(true);
}

void SecretFunctionDialog::storeFields() {
    // chosenIcon_ is not negative here, because accept() refuses before calling this.
    record_.Set(field::trayIconIndex, static_cast<std::uint32_t>(chosenIcon_));
    record_.Set(field::secretOn, Flag(secretOn_));
    record_.Set(field::launchAppOn, Flag(launchAppOn_));
    record_.Set(field::miniMessengerOn, Flag(messengerOn_));
    record_.Set(field::miniPagerOn, Flag(pagerOn_));
    record_.Set(field::miniColour, Flag(miniColour_));
    record_.Set(field::trayMessage, trayMessage_->cp932());
    record_.Set(field::appPath, appPath_->cp932());
    record_.Set(field::appArguments, appArguments_->cp932());
    record_.Set(field::returnPassword, returnPassword_->cp932());
    // No button checked stores Minimise, what an empty choice acts as anyway.
    const int checked = actions_->checkedId();
    // checkedId() is -1 when no button is checked, and that becomes Minimise's number.
    record_.Set(field::surpriseAction, static_cast<std::uint32_t>(checked > 0 ? checked : static_cast<int>(SurpriseAction::Minimise)));
}

void SecretFunctionDialog::accept() {
    // The refusal keeps the dialog open, and nothing is written to the record.
    if (chosenIcon_ < 0) {
        showBox_(this, CautionBox(QStringLiteral("偽装アイコンを選択して下さい！")));
        return;
    }
    storeFields();
    // The dialog closes after the save attempt, whatever its outcome.
    SaveSettingsOrSay(save_, showBox_, this);
    QDialog::accept();
}

}  // namespace orvel::ui
