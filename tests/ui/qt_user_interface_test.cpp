/*
 * Tests QtUserInterface, which maps the program's BoxButtons, BoxIcon and BoxAnswer onto
 * QMessageBox and turns notifications into Qt signals. ScriptedBox takes the place of the real
 * box: it returns a preset button and records the request, the call count and whether it ran on
 * the GUI thread. Further cases check that a worker's box is shown on the GUI thread while the
 * worker waits, and that after Close a worker gets No at once. They also check that a GUI-thread
 * call shows the box directly, and that notifications are posted and merged until the GUI thread
 * delivers them.
 */
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <thread>

#include "store/cp932.h"
#include "ui/qt_user_interface.h"

using namespace orvel;
using namespace orvel::ui;
// Declared as metatypes so they can be QTest columns in answersMapBack.
Q_DECLARE_METATYPE(orvel::BoxButtons)
Q_DECLARE_METATYPE(orvel::BoxAnswer)

namespace {

// Answers with `pressed` and notes which thread asked and what.
struct ScriptedBox {
    MessageBoxFunction function() {
        return [this](QWidget*, const MessageBoxRequest& r) {
            // The thread is recorded inside the box call, so tests see where the box actually ran,
            // not where ShowMessageBox was called.
            onGuiThread = QThread::currentThread() == qApp->thread();
            request = r;
            ++asked;
            return pressed;
        };
    }
    QMessageBox::StandardButton pressed = QMessageBox::Ok;
    bool onGuiThread = false;
    MessageBoxRequest request;
    int asked = 0;
};

}  // namespace

class QtUserInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void answersMapBack_data();
    void answersMapBack();
    void workerWaitsForTheGuiThread();
    void guiThreadBoxIsShownDirectly();
    void aClosingProgramAnswersWorkersAtOnce();
    void notificationsAreQueuedAndCoalesced();
    void guiThreadNotificationsAreQueuedToo();
};

void QtUserInterfaceTest::answersMapBack_data() {
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<BoxAnswer>("answer");
    // Closing a box without a button (NoButton) must give the negative answer of its set: No for
    // YesNo, Cancel for OkCancel.
    QTest::newRow("ok") << BoxButtons::Ok << int(QMessageBox::Ok) << BoxAnswer::Ok;
    QTest::newRow("cancel") << BoxButtons::OkCancel << int(QMessageBox::Cancel) << BoxAnswer::Cancel;
    QTest::newRow("yes") << BoxButtons::YesNo << int(QMessageBox::Yes) << BoxAnswer::Yes;
    QTest::newRow("no") << BoxButtons::YesNo << int(QMessageBox::No) << BoxAnswer::No;
    QTest::newRow("yes/no closed") << BoxButtons::YesNo << int(QMessageBox::NoButton) << BoxAnswer::No;
    QTest::newRow("ok/cancel closed") << BoxButtons::OkCancel << int(QMessageBox::NoButton) << BoxAnswer::Cancel;
}

void QtUserInterfaceTest::answersMapBack() {
    QFETCH(BoxButtons, buttons);
    QFETCH(int, pressed);
    QFETCH(BoxAnswer, answer);
    ScriptedBox box;
    box.pressed = QMessageBox::StandardButton(pressed);
    QtUserInterface ui(box.function());
    QCOMPARE(ui.ShowMessageBox("text", "caption", BoxIcon::None, buttons), answer);
}

// The worker gets the answer given on the GUI thread, so it waited for it.
void QtUserInterfaceTest::workerWaitsForTheGuiThread() {
    ScriptedBox box;
    box.pressed = QMessageBox::Yes;
    QtUserInterface ui(box.function());
    // The test thread runs this loop so the worker's request can be served on the GUI thread. The
    // worker quits the loop with a queued call once it has its answer, and only then does join
    // run.
    QEventLoop loop;
    BoxAnswer answer = BoxAnswer::Cancel;
    std::thread worker([&] {
        // The texts go in as CP932 bytes and must come out in the request as decoded QStrings.
        answer = ui.ShowMessageBox(Cp932Text("受け入れますか？"), Cp932Text("お知らせ"), BoxIcon::Exclamation,
                                   BoxButtons::YesNo);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QVERIFY(box.onGuiThread);
    QCOMPARE(box.asked, 1);
    QCOMPARE(answer, BoxAnswer::Yes);
    QCOMPARE(box.request.text, QStringLiteral("受け入れますか？"));
    QCOMPARE(box.request.caption, QStringLiteral("お知らせ"));
    // Exclamation must map to QMessageBox::Warning, and YesNo to the Yes and No button pair.
    QCOMPARE(box.request.icon, QMessageBox::Warning);
    QCOMPARE(box.request.buttons, QMessageBox::Yes | QMessageBox::No);
}

// At exit the window thread joins the workers; one waiting for a box would wait forever.
void QtUserInterfaceTest::aClosingProgramAnswersWorkersAtOnce() {
    ScriptedBox box;
    box.pressed = QMessageBox::Yes;
    QtUserInterface ui(box.function());
    // Close comes before the worker asks. The answer starts as Yes, so a No can only come from
    // ShowMessageBox, and the box function must never run.
    ui.Close();
    BoxAnswer answer = BoxAnswer::Yes;
    std::thread worker([&] { answer = ui.ShowMessageBox("q", "c", BoxIcon::Question, BoxButtons::YesNo); });
    worker.join();  // no event loop runs here: the answer must not need one
    QCOMPARE(answer, BoxAnswer::No);
    QCOMPARE(box.asked, 0);
}

// With the real box: a blocking call to its own thread would never return.
void QtUserInterfaceTest::guiThreadBoxIsShownDirectly() {
    QtUserInterface ui;
    QString shownText;
    QString yesText;
    // A zero-delay timer fires inside the modal box's own event loop, after ShowMessageBox has
    // opened the box on this thread. Clicking Yes lets the call return, and qFatal ends the run if
    // no modal box is active.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) qFatal("no message box");
        shownText = box->text();
        yesText = box->button(QMessageBox::Yes)->text();
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(ui.ShowMessageBox(Cp932Text("よろしいですか"), "", BoxIcon::Question, BoxButtons::YesNo), BoxAnswer::Yes);
    QCOMPARE(shownText, QStringLiteral("よろしいですか"));
    // The real box must label its Yes button with the Japanese text.
    QCOMPARE(yesText, QStringLiteral("はい"));
}

void QtUserInterfaceTest::notificationsAreQueuedAndCoalesced() {
    QtUserInterface ui;
    QSignalSpy messages(&ui, &QtUserInterface::messagesAdded);
    QSignalSpy lists(&ui, &QtUserInterface::listsChanged);
    QSignalSpy lamp(&ui, &QtUserInterface::activityLampChanged);
    // The GUI thread is busy in join(): a notification that blocked would never let it return.
    std::thread worker([&] {
        // A thousand MessagesAdded, two ListsChanged and three lamp changes from a worker must
        // each give one signal once the posted events are delivered. The lamp signal carries the
        // last value, true. Nothing is emitted before sendPostedEvents.
        for (int i = 0; i < 1000; ++i) ui.MessagesAdded();
        ui.ListsChanged();
        ui.ListsChanged();
        for (bool on : {true, false, true}) ui.SetActivityLamp(on);
    });
    worker.join();
    QCOMPARE(messages.count(), 0);
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(lists.count(), 1);
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(lamp.at(0).at(0).toBool(), true);

    // After delivery a new change is posted again, so merging only covers changes that are still
    // waiting; the second lamp signal carries false.
    std::thread([&] { ui.SetActivityLamp(false); }).join();
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.at(1).at(0).toBool(), false);
}

void QtUserInterfaceTest::guiThreadNotificationsAreQueuedToo() {
    QtUserInterface ui;
    QSignalSpy messages(&ui, &QtUserInterface::messagesAdded);
    // Even on the GUI thread the notification is posted, not emitted inline.
    ui.MessagesAdded();
    QCOMPARE(messages.count(), 0);
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(messages.count(), 1);
}

QTEST_MAIN(QtUserInterfaceTest)
#include "qt_user_interface_test.moc"
