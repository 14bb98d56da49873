/*
 * Tests LogViewWindow, which copies a MessageBuffer's lines into a text area when it is built.
 * Later appends are not shown. The close button sits at the top left with the text filling
 * everything below it, and closing a window deletes only that window.
 */
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "net/message_buffer.h"
#include "store/cp932.h"
#include "ui/windows/log_view_window.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

class LogViewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsASnapshotLineByLine();
    void textTakesAllBelowTheButton_data();
    void textTakesAllBelowTheButton();
    void eachWindowDeletesItselfWhenClosed();
};

void LogViewWindowTest::showsASnapshotLineByLine() {
    MessageBuffer messages;
    for (const char* line : {"太郎 > こんにちは", "花子 > hi", "　system :接続しました"}) messages.Append(Cp932Text(line));
    LogViewWindow window(messages, nullptr);
    auto* text = Find<QPlainTextEdit>(&window, "logText");
    // Each line ends with a newline, including the last.
    const QString expected = QStringLiteral("太郎 > こんにちは\n花子 > hi\n　system :接続しました\n");
    QCOMPARE(text->toPlainText(), expected);
    QCOMPARE(window.windowTitle(), QStringLiteral("ログ表示ウィンドウ"));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(235, 235, 225));

    // Appending after construction and letting events run leaves the text unchanged, so the window
    // holds a snapshot rather than a live view.
    messages.Append(Cp932Text("次郎 > 遅れました"));
    QCoreApplication::processEvents();
    QCOMPARE(text->toPlainText(), expected);
}

void LogViewWindowTest::textTakesAllBelowTheButton_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("as opened") << QSize();
    QTest::newRow("wider and taller") << QSize(640, 480);
    QTest::newRow("small") << QSize(200, 100);
}

void LogViewWindowTest::textTakesAllBelowTheButton() {
    QFETCH(QSize, size);
    MessageBuffer messages;
    LogViewWindow window(messages, nullptr);
    window.show();
    if (size.isValid()) window.resize(size);
    // An invalid size means no resize, so the window keeps its opening size of 400 by 300.
    const QSize now = size.isValid() ? size : QSize(400, 300);
    QCOMPARE(window.size(), now);
    // The text starts 18 pixels down; at 640 by 480 that gives QRect(0, 18, 640, 462).
    QCOMPARE(Find<QPlainTextEdit>(&window, "logText")->geometry(), QRect(0, 18, now.width(), now.height() - 18));
    QCOMPARE(Find<QPushButton>(&window, "closeButton")->pos(), QPoint(0, 0));
}

void LogViewWindowTest::eachWindowDeletesItselfWhenClosed() {
    MessageBuffer messages;
    QWidget owner;
    QPointer<LogViewWindow> first = new LogViewWindow(messages, &owner);
    QPointer<LogViewWindow> second = new LogViewWindow(messages, &owner);
    first->show();
    second->show();
    Click(first, "closeButton");
    // Flushes pending deferred deletions so the closed window is destroyed now and the guarded
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(second->isVisible());
    // The second window stays a visible top-level window even though it has a parent.
    QVERIFY(second->isWindow());
}

QTEST_MAIN(LogViewWindowTest)
#include "log_view_window_test.moc"
