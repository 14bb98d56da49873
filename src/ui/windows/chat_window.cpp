/*
 * The chat window: a read-only output area, a cp932 input line and a send button placed by hand,
 * plus menu entries that only emit signals. refresh() pulls new lines from the shared message log,
 * shows them and emits linesShown. It also reads the session count and updates the send state.
 * Closing becomes exitRequested.
 */
#include "ui/windows/chat_window.h"

#include <QCloseEvent>
#include <algorithm>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/chat_font_record.h"
#include "app/typed_line.h"
#include "ui/widgets/chat_font.h"
#include "ui/widgets/colour_ref.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

constexpr int RowHeight = 26;
constexpr int SendWidth = 52;
constexpr int DefaultWidth = 445;
constexpr int DefaultHeight = 595;

// Lines hold CR LF where the chat breaks them; the view breaks on LF alone.
QString ForView(std::string_view line) { return FromCp932(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

ChatWindow::ChatWindow(OrvelState& state, std::function<void(const std::string&)> send, QWidget* parent)
    : QMainWindow(parent), state_(state), send_(std::move(send)) {
    setObjectName(QStringLiteral("chatWindow"));
    setWindowTitle(QStringLiteral("チャットウィンドウ"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    output_ = new QPlainTextEdit(central);
    output_->setObjectName(QStringLiteral("outputArea"));
    output_->setAccessibleName(QStringLiteral("チャットの内容"));
    output_->setReadOnly(true);
    input_ = new Cp932LineEdit(app::InputMaxBytes, central);
    input_->setObjectName(QStringLiteral("inputLine"));
    input_->setAccessibleName(QStringLiteral("入力"));
    // The input's background is set here; applyChatFont later changes only the text colour.
    input_->setColours(Qt::black, QColor(215, 245, 225));
    sendButton_ = new QPushButton(QStringLiteral("入力"), central);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    // The button stays disabled until refresh finds a session state that allows sending.
    sendButton_->setEnabled(false);
    connect(sendButton_, &QPushButton::clicked, this, &ChatWindow::sendTyped);
    connect(input_, &QLineEdit::returnPressed, this, &ChatWindow::enterPressed);
    buildMenu();
    applyRememberedLook();
    // Wide enough for every menu entry in the fonts of this desktop: none hides behind "»".
    resize(std::max(DefaultWidth, menuBar()->sizeHint().width()), DefaultHeight);
    // The first refresh shows whatever the log already holds.
    refresh();
}

void ChatWindow::buildMenu() {
    // Each menu-bar entry is a plain action that emits its signal directly.
    const std::pair<const char*, void (ChatWindow::*)()> entries[] = {
        {"びっくり(^_^;", &ChatWindow::surpriseRequested},
        {"フォント", &ChatWindow::fontRequested},
        {"背景色", &ChatWindow::backgroundRequested},
        {"セキュリティ情報", &ChatWindow::securityInformationRequested},
        {"バージョン情報・ヘルプ", &ChatWindow::helpRequested},
    };
    for (const auto& [text, signal] : entries) {
        QAction* action = menuBar()->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, signal);
    }
}

void ChatWindow::applyRememberedLook() {
    const SettingsRecord& record = state_.settings.record;
    const bool remember = record.Get(field::rememberFontColour) != 0;
    // With remembering off, the default font record is used and the output keeps its default
    // background.
    const ChatFont chatFont = FontFromRecord(remember ? std::string(record.Get(field::chatFont)) : app::DefaultChatFontRecord());
    applyChatFont(chatFont.font, chatFont.colour);
    if (remember) setOutputBackground(ColourFromRef(record.Get(field::chatBackground)));
}

void ChatWindow::applyChatFont(const QFont& font, const QColor& colour) {
    for (QWidget* box : {static_cast<QWidget*>(output_), static_cast<QWidget*>(input_)}) {
        box->setFont(font);
        QPalette colours = box->palette();
        colours.setColor(QPalette::Text, colour);
        box->setPalette(colours);
    }
    // The output area lays its lines out again on its next turn; the end is known only then.
    QTimer::singleShot(0, this, &ChatWindow::scrollToEnd);
}

ChatFont ChatWindow::chatFont() const { return {output_->font(), output_->palette().color(QPalette::Text)}; }

void ChatWindow::scrollToEnd() { output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum()); }

void ChatWindow::setOutputBackground(const QColor& colour) {
    QPalette colours = output_->palette();
    colours.setColor(QPalette::Base, colour);
    output_->setPalette(colours);
}

void ChatWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layOut();
}

// The output fills everything above one bottom row; the input and button share that row. A 445 ×
// 570 area gives an output of 445 × 544, an input 393 wide, and a button at x 393.
void ChatWindow::layOut() {
    const QSize size = centralWidget()->size();
    const int w = size.width();
    const int h = size.height();
    output_->setGeometry(0, 0, w, h - RowHeight);
    input_->setGeometry(0, h - RowHeight, w - SendWidth, RowHeight);
    sendButton_->setGeometry(w - SendWidth, h - RowHeight, SendWidth, RowHeight);
}

void ChatWindow::refresh() {
    const std::uint32_t count = state_.messages.Count();
    // Lines that made room before this window caught up are in the log already.
    std::uint32_t& shown = state_.messages.shownCount;
    shown = std::max(shown, state_.messages.First());
    // All new lines in one append, so a burst costs one layout pass, not one per line.
    QStringList lines;
    for (; shown < count; ++shown) {
        lines << ForView(state_.messages.Line(shown));
    }
    if (!lines.isEmpty()) {
        output_->appendPlainText(lines.join(QLatin1Char('\n')));
        scrollToEnd();
        emit linesShown(lines);
    }
    int connected = 0;
    {
        // The lock covers only the read of the session count.
        MutexLock lock(state_.sessionMutex);
        connected = state_.connectedCount;
    }
    const app::ButtonStates states = app::SessionButtons(state_.run.serverMode, connected);
    // Kept for enterPressed, which checks it without taking the lock again.
    connected_ = connected > 0;
    sendButton_->setEnabled(states.send);
    emit buttonsChanged(states);
}

void ChatWindow::sendTyped() {
    const std::string text = input_->cp932();
    // Nothing is sent when the box is empty or cannot be read as cp932.
    if (text.empty()) return;
    send_(text);
    input_->clear();
}

void ChatWindow::enterPressed() {
    // Enter sends only when noEnterSend is 0 and the last refresh saw a connection; otherwise it
    // does nothing, and the button remains the only way to send.
    if (state_.settings.record.Get(field::noEnterSend) == 0 && connected_) sendTyped();
}

// Closing the conversation's window ends the program, so no session runs on unseen.
void ChatWindow::closeEvent(QCloseEvent* event) {
    // The window stays open; whatever handles exitRequested decides how the program ends.
    event->ignore();
    emit exitRequested();
}

}  // namespace orvel::ui
