/*
 * Checks that the controller's exit button, the Escape key and closing the window each emit
 * exitRequested once, while close() itself is refused.
 */
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>

#include "recording_ui.h"
#include "ui/windows/controller_window.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;

class ControllerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyWayOfEndingAsksForTheExit();
};

// "終了" is the cancel button: Escape and the close box end the program as it does.
void ControllerWindowTest::everyWayOfEndingAsksForTheExit() {
    test::RecordingUi ui;
    OrvelState state{ui, "."};
    ControllerWindow controller(state);
    controller.show();
    // Escape only reaches an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&controller));
    QSignalSpy exit(&controller, &ControllerWindow::exitRequested);
    test::Click(&controller, "exitButton");
    QTest::keyClick(&controller, Qt::Key_Escape);
    // The refused close leaves the window open; the close box only emits the request.
    QVERIFY(!controller.close());
    QCOMPARE(exit.count(), 3);
}

QTEST_MAIN(ControllerWindowTest)
#include "controller_window_test.moc"
