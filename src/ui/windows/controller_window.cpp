/*
 * Builds the controller column and turns its clicks into signals. addButton wires each plain
 * button straight to one of the window's own signals, so the window takes no session action itself
 * and its owner decides what every request does. refreshLists fills the participant and phrase
 * lists from the shared state, once at construction and again whenever the owner calls it; it
 * copies the participant names under the session mutex first. The owner drives setButtons,
 * setHeartbeat and setActivity, and reads the handle box and the chosen row back as cp932 through
 * chatName and selectedParticipant.
 */
#include "ui/windows/controller_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/fitting_scroll_area.h"
#include "ui/widgets/lamp_button.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

// The number of rows refreshLists writes into the participant list on every refill, whatever the
// names hold; an empty name gives a blank row.
constexpr int ShownParticipants = 12;
const QColor Background(180, 200, 150);
const QColor LabelText(100, 32, 60);
const QColor ListText(30, 102, 180);

// Creates a lamp with its bright and dark colours and gives it an object name and an accessible
// name, so it can be found by name.
LampButton* Lamp(const char* objectName, const char* accessibleName, const QColor& bright, const QColor& dark, QWidget* parent) {
    auto* lamp = new LampButton(bright, dark, parent);
    lamp->setObjectName(QString::fromUtf8(objectName));
    lamp->setAccessibleName(QString::fromUtf8(accessibleName));
    return lamp;
}

}  // namespace

ControllerWindow::ControllerWindow(OrvelState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("controllerWindow"));
    setWindowTitle(QStringLiteral("OVcontroller"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    colours.setColor(QPalette::WindowText, LabelText);
    setPalette(colours);
    setAutoFillBackground(true);
    column_ = new QVBoxLayout;
    column_->setSpacing(3);

    // Each addButton or addList call appends to column_, so the order of these calls is the
    // top-to-bottom order of the window.
    addButton("addressBookButton", "アドレス帳編集", &ControllerWindow::addressBookRequested);
    connect_ = addButton("connectButton", "接続", &ControllerWindow::connectRequested);
    disconnect_ = addButton("disconnectButton", "切断", &ControllerWindow::disconnectRequested);
    participants_ = addList("participantList", "登場人物");
    // Tall enough for seven rows plus 8 pixels, so the 12 rows that refreshLists writes need
    // scrolling.
    participants_->setFixedHeight(participants_->fontMetrics().height() * 7 + 8);
    removeOne_ = addButton("removeButton", "切断要求", &ControllerWindow::removeSelectedRequested);
    // Stays off until setButtons allows removing a participant.
    removeOne_->setEnabled(false);
    addButton("hostInformationButton", "ホスト情報", &ControllerWindow::hostInformationRequested);
    addButton("saveLogButton", "ログの保存", &ControllerWindow::saveLogRequested);
    addButton("propertiesButton", "プロパティ", &ControllerWindow::propertiesRequested);

    column_->addWidget(new QLabel(QStringLiteral("自分のハンドル名"), this));
    handleName_ = new Cp932LineEdit(NameMaxBytes, this);
    handleName_->setObjectName(QStringLiteral("handleNameBox"));
    handleName_->setAccessibleName(QStringLiteral("自分のハンドル名"));
    handleName_->setColours(Qt::black, QColor(255, 215, 215));
    // A chat name that is set wins; an empty one falls back to the handle name from the same
    // settings record.
    const std::string chatName = state_.settings.record.Get(field::chatName);
    handleName_->setCp932(chatName.empty() ? state_.settings.record.Get(field::handleName) : chatName);
    column_->addWidget(handleName_);

    phrases_ = addList("phraseList", "ユーザー定義辞書");
    phrases_->setFixedHeight(phrases_->fontMetrics().height() * 5 + 8);
    // A double-click on a phrase and the button below both go through insertPhrase, which reads
    // the current row.
    connect(phrases_, &QListWidget::itemDoubleClicked, this, &ControllerWindow::insertPhrase);
    auto* insert = new QPushButton(QStringLiteral("辞書から入力"), this);
    insert->setObjectName(QStringLiteral("insertPhraseButton"));
    connect(insert, &QPushButton::clicked, this, &ControllerWindow::insertPhrase);
    column_->addWidget(insert);
    addButton("dictionaryButton", "辞書の編集", &ControllerWindow::dictionaryRequested);
    addButton("logViewButton", "ログ", &ControllerWindow::logViewRequested);
    addButton("exitButton", "終了", &ControllerWindow::exitRequested);
    // "終了" is the controller's cancel button: Escape ends the program as it does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &ControllerWindow::exitRequested);

    auto* lamps = new QHBoxLayout;
    heartbeat_ = Lamp("heartbeatLamp", "ミニミニメッセンジャー", QColor(60, 140, 255), QColor(20, 40, 110), this);
    activity_ = Lamp("activityLamp", "ミニミニページャー", QColor(255, 50, 40), QColor(100, 15, 15), this);
    connect(heartbeat_, &QPushButton::clicked, this, &ControllerWindow::messengerLampClicked);
    connect(activity_, &QPushButton::clicked, this, &ControllerWindow::pagerLampClicked);
    lamps->addWidget(heartbeat_);
    lamps->addWidget(activity_);
    lamps->addStretch();
    column_->addLayout(lamps);
    (new QVBoxLayout(this))->addWidget(new FittingScrollArea(column_, this));
    // Fills both lists once here; the owner calls refreshLists again when they change.
    refreshLists();
}

// Connects the button's clicked to `signal`, a member pointer to one of this class's parameterless
// signals, so a click re-emits that signal. Returns the button for callers that enable or disable
// it later.
QPushButton* ControllerWindow::addButton(const char* objectName, const char* text, void (ControllerWindow::*signal)()) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QString::fromUtf8(objectName));
    connect(button, &QPushButton::clicked, this, signal);
    column_->addWidget(button);
    return button;
}

// Puts a caption label above the list, reuses the caption as the accessible name and gives the
// list its text colour.
QListWidget* ControllerWindow::addList(const char* objectName, const char* label) {
    column_->addWidget(new QLabel(QString::fromUtf8(label), this));
    auto* list = new QListWidget(this);
    list->setObjectName(QString::fromUtf8(objectName));
    list->setAccessibleName(QString::fromUtf8(label));
    QPalette colours = list->palette();
    colours.setColor(QPalette::Text, ListText);
    list->setPalette(colours);
    column_->addWidget(list);
    return list;
}

// The names are copied under the session mutex, and the widgets are filled only after the lock is
// released. Clearing also drops the selection, so selectedParticipant returns nothing until a row
// is chosen again.
void ControllerWindow::refreshLists() {
    ParticipantNames names;
    {
        MutexLock lock(state_.sessionMutex);
        names = state_.participantNames;
    }
    participants_->clear();
    // Always reads indexes 0 to 11 of the copied names, one row each.
    for (int i = 0; i < ShownParticipants; ++i) participants_->addItem(FromCp932(names[static_cast<std::size_t>(i)]));
    phrases_->clear();
    // Phrase i becomes row i, and insertPhrase relies on that match.
    for (std::uint32_t i = 0; i < state_.dictionary.Count(); ++i) phrases_->addItem(FromCp932(state_.dictionary.Phrase(i)));
}

void ControllerWindow::setHeartbeat(bool bright) { heartbeat_->setBright(bright); }

void ControllerWindow::setActivity(bool bright) { activity_->setBright(bright); }

void ControllerWindow::setButtons(const app::ButtonStates& states) {
    connect_->setEnabled(states.connect);
    disconnect_->setEnabled(states.disconnect);
    removeOne_->setEnabled(states.removeOne);
}

std::string ControllerWindow::chatName() const { return handleName_->cp932(); }

// Needs a row that is both current and selected; its shown text is converted back to cp932.
std::optional<std::string> ControllerWindow::selectedParticipant() const {
    const QListWidgetItem* item = participants_->currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    return ToCp932(item->text());
}

void ControllerWindow::insertPhrase() {
    const int row = phrases_->currentRow();
    // currentRow is -1 when no row is current. The upper check covers a dictionary that shrank
    // after the last refresh.
    if (row < 0 || static_cast<std::uint32_t>(row) >= state_.dictionary.Count()) return;  // nothing chosen: nothing to insert
    emit phraseChosen(state_.dictionary.Phrase(static_cast<std::size_t>(row)));
}

// A close from the title bar is refused and becomes the same exit request as the "終了" button and
// Escape, so the owner decides whether anything ends.
void ControllerWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit exitRequested();
}

}  // namespace orvel::ui
