// Every window at a scale factor of 2 on a 1280x800 screen, with a window manager drawing the
// frames (with_window_manager.sh): each must fit on the screen and leave room for its caption.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "net/client.h"
#include "recording_ui.h"
#include "ui/dialogs/address_book_editor.h"
#include "ui/dialogs/chat_font_dialog.h"
#include "ui/windows/chat_window.h"
#include "ui/dialogs/connect_dialog.h"
#include "ui/windows/controller_window.h"
#include "ui/dialogs/dictionary_editor.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/windows/log_view_window.h"
#include "ui/windows/mini_messenger.h"
#include "ui/windows/mini_pager.h"
#include "ui/dialogs/mode_selection_dialog.h"
#include "ui/app/screen_fit.h"
#include "ui/surprise/return_password_dialog.h"
#include "ui/dialogs/secret_function_dialog.h"
#include "ui/dialogs/security_information_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/dialogs/startup_password_dialog.h"
#include "ui/dialogs/version_dialog.h"

using namespace orvel;
using namespace orvel::ui;

using WindowFactory = std::function<QWidget*()>;
// Needed so the std::function factory can be a QTest data column.
Q_DECLARE_METATYPE(WindowFactory)

namespace {

// What the windows show and edit.
struct Program {
    test::RecordingUi ui;
    // Members are built in declaration order: ui before state, and state and network before
    // client, which takes both.
    OrvelState state{ui, "."};
    NetworkThread network;
    Client client{state, network};
    std::string connectTo;
    int rememberedIndex = 0;
    std::uint32_t pagerPosition = 0;
    // A save function that reports success; dialogs that save hit nothing on disk.
    SaveFunction save = [](std::string&) { return true; };
};

// Room the frame's buttons and edges take beside the caption text, and its title bar above.
constexpr int FrameButtonsWidth = 100;
// The least distance, in pixels, allowed between the top of the screen's available area and the
// top of the window's client area.
constexpr int TitleBarRoom = 10;

}  // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowFitsAndShowsItsCaption_data();
    void everyWindowFitsAndShowsItsCaption();
    void aWindowBackFromMinimisedKeepsTheSizeItWasGiven();

private:
    Program p_;
};

void WindowsFitTest::everyWindowFitsAndShowsItsCaption_data() {
    QTest::addColumn<WindowFactory>("make");
    const auto row = [](const char* name, WindowFactory make) { QTest::newRow(name) << make; };
    // The row lambdas capture p by reference. p_ is a member of the test object, so it outlives
    // every row that calls them.
    Program& p = p_;
    row("controller", [&p] { return new ControllerWindow(p.state); });
    row("chat", [&p] { return new ChatWindow(p.state, [](const std::string&) {}); });
    row("settings", [&p] { return new SettingsDialog(p.state.settings.record, p.connectTo, p.save); });
    row("secret functions", [&p] { return new SecretFunctionDialog(p.state.settings.record, p.save); });
    row("connect", [&p] { return new ConnectDialog(p.state, p.client); });
    row("first run", [&p] { return new FirstRunDialog(p.state.settings.record, ExecMessageBox); });
    row("mode", [] { return new ModeSelectionDialog(); });
    row("startup password", [] { return new StartupPasswordDialog("pass"); });
    row("return password", [] { return new ReturnPasswordDialog("pass"); });
    row("address book", [&p] {
        return new AddressBookEditor(p.state.addressBook.book, p.state.sessionMutex, p.rememberedIndex, p.save);
    });
    row("phrases", [&p] { return new DictionaryEditor(p.state.dictionary, p.rememberedIndex, p.save); });
    row("security", [&p] { return new SecurityInformationDialog(p.state.messages, Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}); });
    row("version", [] { return new VersionDialog(); });
    row("log view", [&p] { return new LogViewWindow(p.state.messages, nullptr); });
    row("mini messenger", [] { return new MiniMessenger(true, [](const std::string&) { return true; }, nullptr); });
    row("mini pager", [&p] { return new MiniPager(true, p.state.messages, p.pagerPosition, nullptr); });
    row("font", [] { return new ChatFontDialog({QFont(), Qt::black}); });
}

void WindowsFitTest::everyWindowFitsAndShowsItsCaption() {
    QFETCH(WindowFactory, make);
    // Windows are made without a parent and deleted when the row ends.
    const std::unique_ptr<QWidget> window(make());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // availableGeometry leaves out space the desktop reserves, such as panels.
    const QRect screen = window->screen()->availableGeometry();
    // The client area with a title bar above it: the frame's own size is not always known
    // while the manager is busy, the client area is.
    const auto fits = [&] {
        const QRect area = window->geometry();
        // geometry() is the client area. A window whose client area starts 5 pixels below the top
        // of the screen fails, because 5 is less than 10.
        return screen.contains(area) && area.top() - screen.top() >= TitleBarRoom;
    };
    // QTRY retries until its timeout because the window manager may move or resize the window
    // after it is exposed.
    QTRY_VERIFY2(fits(), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                        .arg(window->x())
                                        .arg(window->y())
                                        .arg(window->width())
                                        .arg(window->height())
                                        .arg(screen.width())
                                        .arg(screen.height())));
    // The title-bar font is used to measure the caption. A caption 300 pixels wide needs a window
    // at least 400 pixels wide.
    const int captionWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(window->windowTitle());
    QVERIFY2(window->width() >= captionWidth + FrameButtonsWidth, qPrintable(window->windowTitle()));
}

// The window manager brings it back, not the program: what the person made of it stays.
void WindowsFitTest::aWindowBackFromMinimisedKeepsTheSizeItWasGiven() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("チャットの窓のとても長い題名、枠に収まりきらないほどの長さ"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int fittedWidth = window.width();
    // Halving the width makes a size the window manager would not choose on its own.
    window.resize(fittedWidth / 2, window.height());
    QTRY_COMPARE(window.width(), fittedWidth / 2);
    window.showMinimized();
    // Waits up to 20 seconds for the minimised window to stop being exposed.
    QTRY_VERIFY_WITH_TIMEOUT(!window.windowHandle()->isExposed(), 20000);
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    QTest::qWait(300);  // the manager's own answer to the return, if any
    QCOMPARE(window.width(), fittedWidth / 2);
}

int main(int argc, char** argv) {
    // Set before QApplication is built, so Qt reads it at startup and every window runs at scale
    // factor 2.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    // Applied to the application before any window exists.
    KeepWindowsOnScreen(application);
    WindowsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windows_fit_test.moc"
