/*
 * Tests QtUserInterface. Message boxes and notifications asked for, from any thread, are only
 * posted to the ui object and take effect when QCoreApplication::sendPostedEvents delivers them on
 * the GUI thread. ScriptedBox replaces the real box function: it records the request, the calling
 * thread and the call count, and returns a preset button. AskAndRun posts one box and flushes the
 * posted events, so its answer can be checked right away. The tests also check that boxes are
 * shown one at a time, that repeated identical notices and questions no longer wanted are dropped,
 * and that burst notifications collapse into one signal each.
 */
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>
#include <thread>

#include "store/cp932.h"
#include "ui/app/qt_user_interface.h"

using namespace orvel;
using namespace orvel::ui;
// Needed so these enums can be data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(orvel::BoxButtons)
Q_DECLARE_METATYPE(orvel::BoxAnswer)

namespace {

// Answers with `pressed` and notes which thread asked and what.
struct ScriptedBox {
    MessageBoxFunction function() {
        return [this](QWidget*, const MessageBoxRequest& r) {
            // Set on every call, so it reflects the thread of the most recent box.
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

// Shows what is queued and returns the answer the handler got, if any.
std::optional<BoxAnswer> AskAndRun(QtUserInterface& ui, MessageBox box) {
    std::optional<BoxAnswer> answer;
    // answer is captured by reference. The handler only runs inside the flush below, while answer
    // is still in scope.
    ui.ShowMessageBox(std::move(box), [&](BoxAnswer a) { answer = a; });
    // Without this flush the box is never shown and the returned optional stays empty.
    QCoreApplication::sendPostedEvents(&ui);
    return answer;
}

class QtUserInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void answersMapBack_data();
    void answersMapBack();
    void aWorkersBoxIsShownOnTheGuiThreadWithoutWaiting();
    void theRealBoxSpeaksJapanese();
    void boxesComeOneAtATimeInTheOrderAsked();
    void aRepeatedNoticeWaitsOnce();
    void aQuestionNoLongerWantedIsDropped();
    void aClosingProgramShowsNoMoreBoxes();
    void notificationsAreQueuedAndCoalesced();
    void guiThreadNotificationsAreQueuedToo();
};

void QtUserInterfaceTest::answersMapBack_data() {
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<BoxAnswer>("answer");
    QTest::newRow("ok") << BoxButtons::Ok << int(QMessageBox::Ok) << BoxAnswer::Ok;
    QTest::newRow("cancel") << BoxButtons::OkCancel << int(QMessageBox::Cancel) << BoxAnswer::Cancel;
    QTest::newRow("yes") << BoxButtons::YesNo << int(QMessageBox::Yes) << BoxAnswer::Yes;
    QTest::newRow("no") << BoxButtons::YesNo << int(QMessageBox::No) << BoxAnswer::No;
    // A box closed without a button (NoButton) maps to the refusing answer of its button set: No
    // for Yes/No, Cancel for OK/Cancel.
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
    // An empty optional would mean the handler never ran, so this also checks that the handler
    // fired.
    QCOMPARE(AskAndRun(ui, {"text", "caption", BoxIcon::None, buttons}), std::optional(answer));
}

void QtUserInterfaceTest::aWorkersBoxIsShownOnTheGuiThreadWithoutWaiting() {
    ScriptedBox box;
    box.pressed = QMessageBox::Yes;
    QtUserInterface ui(box.function());
    std::optional<BoxAnswer> answer;
    // No event loop runs while the worker asks: it must return all the same.
    std::thread([&] {
        // The strings go in as CP932 text and reach the box function as the same Japanese QString
        // (checked below).
        ui.ShowMessageBox({Cp932Text("受け入れますか？"), Cp932Text("お知らせ"), BoxIcon::Exclamation, BoxButtons::YesNo},
                          [&](BoxAnswer a) { answer = a; });
    }).join();
    // Still zero after join, which shows the worker returned without waiting for the box.
    QCOMPARE(box.asked, 0);
    QCoreApplication::sendPostedEvents(&ui);
    QVERIFY(box.onGuiThread);
    QCOMPARE(box.asked, 1);
    QCOMPARE(answer, std::optional(BoxAnswer::Yes));
    QCOMPARE(box.request.text, QStringLiteral("受け入れますか？"));
    QCOMPARE(box.request.caption, QStringLiteral("お知らせ"));
    // BoxIcon::Exclamation is shown with QMessageBox::Warning.
    QCOMPARE(box.request.icon, QMessageBox::Warning);
    QCOMPARE(box.request.buttons, QMessageBox::Yes | QMessageBox::No);
}

void QtUserInterfaceTest::theRealBoxSpeaksJapanese() {
    QtUserInterface ui;
    QString shownText;
    QString yesText;
    // Runs once the real box's own event loop starts. It finds the modal box, records its texts
    // and clicks Yes; without it the box would wait for a person.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) qFatal("no message box");
        shownText = box->text();
        yesText = box->button(QMessageBox::Yes)->text();
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(AskAndRun(ui, {Cp932Text("よろしいですか"), "", BoxIcon::Question, BoxButtons::YesNo}), std::optional(BoxAnswer::Yes));
    QCOMPARE(shownText, QStringLiteral("よろしいですか"));
    QCOMPARE(yesText, QStringLiteral("はい"));
}

// A box runs an event loop of its own; a box asked meanwhile waits until the first is answered.
void QtUserInterfaceTest::boxesComeOneAtATimeInTheOrderAsked() {
    QStringList shown;
    int open = 0;
    int mostOpen = 0;
    // The box function is built before ui exists, so it reaches ui through this pointer, which is
    // set just after construction.
    QtUserInterface* self = nullptr;
    QtUserInterface ui([&](QWidget*, const MessageBoxRequest& r) {
        shown << r.text;
        // open counts how many calls are inside the box function at once; mostOpen keeps the peak.
        mostOpen = std::max(mostOpen, ++open);
        if (shown.size() == 1) {
            self->ShowMessageBox({"second", "", BoxIcon::None, BoxButtons::Ok});
            self->ShowMessageBox({"third", "", BoxIcon::None, BoxButtons::Ok});
            // Flushing from inside the first box must not show the second and third yet. They come
            // after it returns, so mostOpen stays 1.
            QCoreApplication::sendPostedEvents(self);
        }
        --open;
        return QMessageBox::Ok;
    });
    self = &ui;
    AskAndRun(ui, {"first", "", BoxIcon::None, BoxButtons::Ok});
    QCOMPARE(shown, (QStringList{"first", "second", "third"}));
    QCOMPARE(mostOpen, 1);
}

// A peer that repeats an unknown message must not stack up a box for each.
void QtUserInterfaceTest::aRepeatedNoticeWaitsOnce() {
    int asked = 0;
    QtUserInterface* self = nullptr;
    QtUserInterface ui([&](QWidget*, const MessageBoxRequest&) {
        if (++asked == 1) {  // while the first box is open, the peer goes on
            // These 100 notices are identical to the one already open. Only one repeat is shown,
            // and the question with a handler counts separately.
            for (int i = 0; i < 100; ++i) self->ShowMessageBox({"odd message", "debug", BoxIcon::None, BoxButtons::Ok});
            self->ShowMessageBox({"q", "c", BoxIcon::Question, BoxButtons::YesNo}, [](BoxAnswer) {});
            QCoreApplication::sendPostedEvents(self);
        }
        return QMessageBox::Ok;
    });
    self = &ui;
    ui.ShowMessageBox({"odd message", "debug", BoxIcon::None, BoxButtons::Ok});
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(asked, 3);  // the open one, one repeat, and the question
}

void QtUserInterfaceTest::aQuestionNoLongerWantedIsDropped() {
    ScriptedBox box;
    QtUserInterface ui(box.function());
    bool answered = false;
    // The third argument is checked before showing. Here it returns false, so no box is shown and
    // the handler is never called.
    ui.ShowMessageBox({"q", "c", BoxIcon::Question, BoxButtons::YesNo}, [&](BoxAnswer) { answered = true; }, [] { return false; });
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(box.asked, 0);
    QVERIFY(!answered);
}

void QtUserInterfaceTest::aClosingProgramShowsNoMoreBoxes() {
    ScriptedBox box;
    QtUserInterface ui(box.function());
    ui.ShowMessageBox({"asked before", "c", BoxIcon::None, BoxButtons::Ok});
    // Closing drops the box queued before it as well as any asked afterwards.
    ui.close();
    ui.ShowMessageBox({"asked after", "c", BoxIcon::None, BoxButtons::Ok});
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(box.asked, 0);
}

void QtUserInterfaceTest::notificationsAreQueuedAndCoalesced() {
    QtUserInterface ui;
    QSignalSpy messages(&ui, &QtUserInterface::messagesAdded);
    QSignalSpy lists(&ui, &QtUserInterface::listsChanged);
    QSignalSpy lamp(&ui, &QtUserInterface::activityLampChanged);
    // The GUI thread is busy in join(): a notification that blocked would never let it return.
    std::thread worker([&] {
        // The 1000 calls are posted, not emitted, and collapse to one messagesAdded after the
        // flush.
        for (int i = 0; i < 1000; ++i) ui.MessagesAdded();
        ui.ListsChanged();
        ui.ListsChanged();
        // Only the final state is delivered: the lamp goes true, false, true and one signal
        // carries true.
        for (bool on : {true, false, true}) ui.SetActivityLamp(on);
    });
    worker.join();
    // Nothing is emitted until the posted events are delivered.
    QCOMPARE(messages.count(), 0);
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(lists.count(), 1);
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(lamp.at(0).at(0).toBool(), true);

    // A change after the flush is a new event, so it produces a second signal carrying false.
    std::thread([&] { ui.SetActivityLamp(false); }).join();
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.at(1).at(0).toBool(), false);
}

void QtUserInterfaceTest::guiThreadNotificationsAreQueuedToo() {
    QtUserInterface ui;
    QSignalSpy messages(&ui, &QtUserInterface::messagesAdded);
    // Even when called on the GUI thread, the signal waits for posted events rather than being
    // emitted directly.
    ui.MessagesAdded();
    QCOMPARE(messages.count(), 0);
    QCoreApplication::sendPostedEvents(&ui);
    QCOMPARE(messages.count(), 1);
}

QTEST_MAIN(QtUserInterfaceTest)
#include "qt_user_interface_test.moc"
