// Runs on a real X display with a window manager (with_window_manager.sh): whether a window
// comes back minimised is decided there, not by the program.
#include <QTest>
#include <QWindow>

#include "surprise/surprise_fixture.h"

using namespace orvel;
using namespace orvel::ui;

class SurpriseWindowManagerTest : public QObject {
    Q_OBJECT
private slots:
    void theTrayReturnAfterAMinimiseShowsBothWindowsNormally();
};

void SurpriseWindowManagerTest::theTrayReturnAfterAMinimiseShowsBothWindowsNormally() {
    SurpriseFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.chat));
    QVERIFY(QTest::qWaitForWindowExposed(&f.controller));
    f.surprise.trigger();
    // Minimised once the manager has taken both windows off the screen, not when asked.
    for (QWidget* window : {&f.chat, &f.controller})
        QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->isExposed(), 20000);

    f.Secret(2);
    f.surprise.trigger();
    QVERIFY(f.surprise.hiddenInTray());
    f.surprise.returnFromTray();

    for (QWidget* window : {&f.chat, &f.controller}) {
        QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
        QTest::qWait(300);  // a window mapped iconic turns minimised only when the manager says so
        QVERIFY(!window->isMinimized());
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.controller.isActiveWindow() || f.chat.isActiveWindow(), 20000);
}

QTEST_MAIN(SurpriseWindowManagerTest)
#include "surprise_window_manager_test.moc"
