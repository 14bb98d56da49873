/*
 * Drives ChatWindow through a fixture that owns its own OrvelState and records every text the
 * window sends. Tests change the message buffer or the session counts directly, then call
 * refresh(), because the window only picks up those changes there. They then check the output
 * area, messages.shownCount, the send button or the buttonsChanged signal. Layout tests show the
 * window first, since geometry is only settled once it is shown and resized.
 */
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "recording_ui.h"
#include "store/cp932.h"
#include "ui/windows/chat_window.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

// Lets ButtonStates be held in a QVariant, so the spy's recorded arguments can be read back with
// value<>().
Q_DECLARE_METATYPE(orvel::app::ButtonStates)

// A chat window over a state of its own; what it sends is recorded.
struct ChatFixture {
    RecordingUi ui;
    OrvelState state{ui, "."};
    std::vector<std::string> sent;
    // Members are built in declaration order, so the window receives a finished state and its send
    // callback pushes into a vector that already exists.
    ChatWindow window{state, [this](const std::string& text) { sent.push_back(text); }};

    // connectedCount is written while sessionMutex is held; serverMode is set outside the lock.
    void SetConnected(bool server, int count) {
        state.run.serverMode = server;
        MutexLock lock(state.sessionMutex);
        state.connectedCount = count;
    }
    QString Shown() const { return window.outputArea()->toPlainText(); }
};

class ChatWindowTest : public QObject {
    Q_OBJECT
private slots:
    void refreshAppendsOnlyTheNewLines();
    void aLongRunKeepsShowingLines();
    void sendButtonFollowsTheSession();
    void enterSendsOnlyWhenAllowed_data();
    void enterSendsOnlyWhenAllowed();
    void inputAndButtonKeepTheirPlaceOnResize();
    void aNewFontKeepsTheLastLinesInView();
    void everyMenuEntryShowsAtTheDefaultWidth();
};

// The second message starts with a CRLF pair, which leaves an empty line between the two messages.
// A refresh with nothing new keeps the block count, so refresh appends only the lines past
// shownCount.
void ChatWindowTest::refreshAppendsOnlyTheNewLines() {
    ChatFixture f;
    f.state.messages.Append(Cp932Text("はな > おはよう"));
    f.state.messages.Append(Cp932Text("\r\n　****** たろう さんがやってきました。 ******\r\n\r\n"));
    f.window.refresh();
    QCOMPARE(f.state.messages.shownCount, 2u);
    QVERIFY(f.Shown().startsWith(QStringLiteral("はな > おはよう\n\n　****** たろう")));
    const int blocks = f.window.outputArea()->blockCount();
    f.window.refresh();
    QCOMPARE(f.window.outputArea()->blockCount(), blocks);
    f.state.messages.Append("third");
    f.window.refresh();
    QVERIFY(f.Shown().endsWith(QStringLiteral("\nthird")));
    QCOMPARE(f.state.messages.shownCount, 3u);
}

// A room that runs for days: the window goes on past the lines the buffer holds.
void ChatWindowTest::aLongRunKeepsShowingLines() {
    // 6990 lines on the first refresh plus 3000 on the second make a shownCount of 9990, and the
    // newest line must still end the output.
    ChatFixture f;
    for (int i = 0; i < 6990; ++i) f.state.messages.Append("l");
    f.window.refresh();
    for (int i = 0; i < 3000; ++i) f.state.messages.Append("m" + std::to_string(i));
    f.window.refresh();
    QCOMPARE(f.state.messages.shownCount, 9990u);
    QVERIFY(f.Shown().endsWith(QStringLiteral("\nm2999")));
}

void ChatWindowTest::sendButtonFollowsTheSession() {
    ChatFixture f;
    // Registered before the spy is built so that it can store ButtonStates arguments.
    qRegisterMetaType<app::ButtonStates>();
    QSignalSpy changed(&f.window, &ChatWindow::buttonsChanged);
    auto* send = Find<QPushButton>(&f.window, "sendButton");
    f.SetConnected(true, 0);
    f.window.refresh();
    QVERIFY(!send->isEnabled());
    f.SetConnected(true, 2);
    f.window.refresh();
    QVERIFY(send->isEnabled());
    f.SetConnected(false, 0);
    f.window.refresh();
    QVERIFY(!send->isEnabled());
    // Three refreshes give three emissions; the last, sent with server mode off and nobody
    // connected, still has connect set.
    QCOMPARE(changed.count(), 3);
    QVERIFY(changed.back().at(0).value<app::ButtonStates>().connect);
}

void ChatWindowTest::enterSendsOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("noEnterSend");
    QTest::addColumn<int>("connected");
    QTest::addColumn<bool>("sends");
    // Enter sends only when noEnterSend is off and at least one peer is connected.
    QTest::newRow("connected") << false << 1 << true;
    QTest::newRow("nobody connected") << false << 0 << false;
    QTest::newRow("Enter switched off") << true << 1 << false;
}

void ChatWindowTest::enterSendsOnlyWhenAllowed() {
    QFETCH(bool, noEnterSend);
    QFETCH(int, connected);
    QFETCH(bool, sends);
    ChatFixture f;
    f.state.settings.record.Set(field::noEnterSend, noEnterSend ? 1 : 0);
    f.SetConnected(true, connected);
    f.window.refresh();
    f.window.inputLine()->setText(QStringLiteral("やあ"));
    QTest::keyClick(f.window.inputLine(), Qt::Key_Return);
    // On success the callback gets the CP932 form of the typed text and the input line is emptied.
    QCOMPARE(f.sent.size(), std::size_t{sends ? 1u : 0u});
    if (sends) {
        QCOMPARE(f.sent[0], Cp932Text("やあ"));
        QVERIFY(f.window.inputLine()->text().isEmpty());
    }
}

void ChatWindowTest::inputAndButtonKeepTheirPlaceOnResize() {
    ChatFixture f;
    f.window.show();
    f.window.resize(800, 700);
    // Polls until the layout has run after the resize.
    QTRY_COMPARE(f.window.inputLine()->height(), 26);
    auto* send = Find<QPushButton>(&f.window, "sendButton");
    const QWidget* area = f.window.centralWidget();
    QCOMPARE(send->width(), 52);
    QCOMPARE(send->height(), 26);
    // The 52 by 26 button takes the central widget's bottom-right corner and the input line takes
    // the rest of the width, so a 748-pixel-wide area leaves 696 pixels for the input.
    QCOMPARE(send->geometry().right(), area->width() - 1);
    QCOMPARE(send->geometry().bottom(), area->height() - 1);
    QCOMPARE(f.window.inputLine()->width(), area->width() - 52);
}

void ChatWindowTest::aNewFontKeepsTheLastLinesInView() {
    ChatFixture f;
    f.window.show();
    f.window.resize(400, 300);
    for (int i = 0; i < 200; ++i) f.state.messages.Append("line " + std::to_string(i));
    f.window.refresh();
    QFont bigger = f.window.outputArea()->font();
    bigger.setPointSize(bigger.pointSize() * 3);
    f.window.applyChatFont(bigger, Qt::red);
    QScrollBar* bar = f.window.outputArea()->verticalScrollBar();
    QTest::qWait(50);  // the area lays its lines out again in its own time
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(f.window.chatFont().colour, QColor(Qt::red));
    QCOMPARE(f.window.chatFont().font.pointSize(), bigger.pointSize());
}

void ChatWindowTest::everyMenuEntryShowsAtTheDefaultWidth() {
    ChatFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QMenuBar* menu = f.window.menuBar();
    // There are five top-level entries, and each needs a non-empty rectangle inside the bar; the
    // entry text names any that fails.
    QCOMPARE(menu->actions().size(), 5);
    for (QAction* entry : menu->actions()) {
        const QRect place = menu->actionGeometry(entry);
        QVERIFY2(!place.isEmpty() && menu->rect().contains(place), qPrintable(entry->text()));
    }
    // The overflow extension button must be absent or hidden, or else some entry was pushed off
    // the bar.
    const auto* more = menu->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(!more || !more->isVisible());
}

QTEST_MAIN(ChatWindowTest)
#include "chat_window_test.moc"
