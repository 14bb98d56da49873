/*
 * Tests the two small tool windows. MiniMessenger hands typed text to a callback and clears its
 * box only when the callback returns true. MiniPager shows one line of a MessageBuffer at a time.
 * All pagers read and write one caller-owned position counter: a new pager sets it to the buffer's
 * line count and shows the newest line. The next button shows the line past the position when the
 * buffer has grown, and otherwise keeps the shown line. Both windows delete themselves when
 * closed.
 */
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "net/message_buffer.h"
#include "store/cp932.h"
#include "ui/windows/mini_messenger.h"
#include "ui/windows/mini_pager.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Appends lines numbered from through to inclusive, so AppendLines(m, 1, 0) appends nothing.
void AppendLines(MessageBuffer& messages, int from, int to) {
    for (int i = from; i <= to; ++i) messages.Append(Cp932Text("行 " + std::to_string(i)));
}

QString PagerText(const MiniPager& pager) { return Find<QLineEdit>(&pager, "pagerEdit")->text(); }

QColor BoxBackground(const QWidget* window, const char* box) {
    return Find<QLineEdit>(window, box)->palette().color(QPalette::Base);
}

}  // namespace

class MiniWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void messengerSendsAndEmptiesOnlyWhenSent_data();
    void messengerSendsAndEmptiesOnlyWhenSent();
    void pagerStepsThroughNewLines();
    void pagerOpensOnTheNewestLine_data();
    void pagerOpensOnTheNewestLine();
    void pagersShareOnePosition();
    void windowsAreDisguisedToolWindows_data();
    void windowsAreDisguisedToolWindows();
};

void MiniWindowsTest::messengerSendsAndEmptiesOnlyWhenSent_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QString>("left");
    QTest::newRow("sent") << "こんにちは" << true << false << 1 << "";
    QTest::newRow("sent by Enter") << "hello" << true << true << 1 << "";
    // The callback is still called once, but its false return keeps the typed text in the box.
    QTest::newRow("no connection keeps the text") << "hello" << false << false << 1 << "hello";
    // An empty box never reaches the callback.
    QTest::newRow("empty box sends nothing") << "" << true << false << 0 << "";
}

void MiniWindowsTest::messengerSendsAndEmptiesOnlyWhenSent() {
    QFETCH(QString, typed);
    QFETCH(bool, connected);
    QFETCH(bool, byEnter);
    QFETCH(int, sends);
    QFETCH(QString, left);
    std::vector<std::string> sent;
    // The callback's return value is what decides whether the box is cleared.
    auto* messenger = new MiniMessenger(false, [&](const std::string& text) {
        sent.push_back(text);
        return connected;
    }, nullptr);
    messenger->show();
    auto* box = Find<QLineEdit>(messenger, "messengerEdit");
    TypeEach(box, typed);
    if (byEnter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        Click(messenger, "sendButton");
    QCOMPARE(int(sent.size()), sends);
    if (sends > 0) QCOMPARE(sent[0], Cp932Text(typed.toStdString()));
    QCOMPARE(box->text(), left);
    delete messenger;
}

void MiniWindowsTest::pagerStepsThroughNewLines() {
    MessageBuffer messages;
    AppendLines(messages, 1, 5);
    std::uint32_t position = 0;
    MiniPager pager(false, messages, position, nullptr);
    QCOMPARE(PagerText(pager), QStringLiteral("行 5"));
    QCOMPARE(position, 5u);

    AppendLines(messages, 6, 7);
    // Two new lines give two steps; further clicks find nothing past position 7 and keep showing 行
    // 7.
    const QString shownAfterNext[] = {"行 6", "行 7", "行 7", "行 7"};
    for (const QString& expected : shownAfterNext) {
        Click(&pager, "nextButton");
        QCOMPARE(PagerText(pager), expected);
    }
    QCOMPARE(position, 7u);
}

void MiniWindowsTest::pagerOpensOnTheNewestLine_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty buffer") << 0 << "";
    QTest::newRow("one line") << 1 << "行 1";
    QTest::newRow("many lines") << 40 << "行 40";
}

void MiniWindowsTest::pagerOpensOnTheNewestLine() {
    QFETCH(int, lines);
    QFETCH(QString, shown);
    MessageBuffer messages;
    AppendLines(messages, 1, lines);
    // The starting value 99 is overwritten with the line count even when it is larger; with an
    // empty buffer the pager shows empty text and the position becomes 0.
    std::uint32_t position = 99;
    MiniPager pager(false, messages, position, nullptr);
    QCOMPARE(PagerText(pager), shown);
    QCOMPARE(position, std::uint32_t(lines));
    Click(&pager, "nextButton");
    QCOMPARE(PagerText(pager), shown);
}

// The first pager opens on 行 3 and sets the position to 3; the second opens on 行 5 and sets it to
// 5. A click on the first then finds nothing beyond 5. Appending 行 6 lets the first show it and
// move the position to 6, and the second's click then finds nothing new, so it keeps 行 5.
void MiniWindowsTest::pagersShareOnePosition() {
    MessageBuffer messages;
    AppendLines(messages, 1, 3);
    std::uint32_t position = 0;
    MiniPager first(false, messages, position, nullptr);
    AppendLines(messages, 4, 5);
    MiniPager second(false, messages, position, nullptr);
    QCOMPARE(PagerText(second), QStringLiteral("行 5"));
    Click(&first, "nextButton");
    QCOMPARE(PagerText(first), QStringLiteral("行 3"));  // the second pager already moved past 4 and 5
    AppendLines(messages, 6, 6);
    Click(&first, "nextButton");
    QCOMPARE(PagerText(first), QStringLiteral("行 6"));
    Click(&second, "nextButton");
    QCOMPARE(PagerText(second), QStringLiteral("行 5"));
}

void MiniWindowsTest::windowsAreDisguisedToolWindows_data() {
    QTest::addColumn<bool>("pager");
    QTest::addColumn<bool>("colour");
    QTest::newRow("messenger") << false << false;
    QTest::newRow("messenger in colour") << false << true;
    QTest::newRow("pager") << true << false;
    QTest::newRow("pager in colour") << true << true;
}

void MiniWindowsTest::windowsAreDisguisedToolWindows() {
    QFETCH(bool, pager);
    QFETCH(bool, colour);
    MessageBuffer messages;
    std::uint32_t position = 0;
    QWidget owner;
    QPointer<QDialog> window;
    if (pager)
        window = new MiniPager(colour, messages, position, &owner);
    else
        window = new MiniMessenger(colour, [](const std::string&) { return true; }, &owner);
    QCOMPARE(window->windowTitle(),
             pager ? QStringLiteral("Microsoft(c) Visual Pager") : QStringLiteral("Microsoft(c) Visual Console"));
    QCOMPARE(window->windowType(), Qt::Tool);
    const char* box = pager ? "pagerEdit" : "messengerEdit";
    const QColor tint = pager ? QColor(254, 219, 234) : QColor(210, 255, 255);
    // The box carries the tint only in colour mode.
    QCOMPARE(BoxBackground(window, box) == tint, colour);
    QVERIFY(Find<QPushButton>(window, pager ? "nextButton" : "sendButton")->isDefault());

    window->show();
    window->close();
    // Closing queues a deferred deletion; flushing it here lets the guarded pointer show the
    // window is gone even though its owner still lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

QTEST_MAIN(MiniWindowsTest)
#include "mini_windows_test.moc"
