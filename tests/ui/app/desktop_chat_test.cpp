/*
 * An end-to-end test of the desktop program in server mode. Two data directories are prepared
 * through PrepareDataDir. The app starts on a reserved port with a fake UPnP router, and the
 * terminal client, run as a child process, logs in, sends a line each way and quits. After the
 * exit the test reads the address book back with the host's key, checks that one Unmap reached the
 * router, and checks that userdata.dat exists.
 */
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "child_process.h"
#include "fake_upnp_router.h"
#include "bytes.h"
#include "data_dir.h"
#include "reserved_port.h"
#include "store/address_book.h"
#include "store/cp932.h"
#include "temp_dir.h"
#include "ui/windows/chat_window.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/dialogs/mode_selection_dialog.h"
#include "ui/app/orvel_app.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Any error from preparing the directory ends the run at once through qFatal.
void Prepare(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& commands) {
    const std::string error = PrepareDataDir(dir, commands);
    if (!error.empty()) qFatal("%s", error.c_str());
}

// Presses a button of the mode dialog once it is up.
void ChooseModeSoon(const char* button) {
    // The handler must be registered before the code that opens the dialog runs.
    WhenShown<ModeSelectionDialog>([button](ModeSelectionDialog* dialog) { Click(dialog, QString::fromLatin1(button)); });
}

}  // namespace

// The desktop program in server mode, and a friend in a terminal, chatting both ways.
class DesktopChatTest : public QObject {
    Q_OBJECT
private slots:
    void serverChatsWithATerminalClient();
};

void DesktopChatTest::serverChatsWithATerminalClient() {
    TempDir serverDir, clientDir;
    Prepare(serverDir.path(), {{"init", "--handle", "はな", "--key", "hanakey1"},
                               {"friends", "add", "たろう", "tarokey1"},
                               {"settings", "autoAccept=1"}});
    Prepare(clientDir.path(), {{"init", "--handle", "たろう", "--key", "tarokey1"}, {"friends", "add", "はな", "hanakey1"}});
    BoxRecorder boxes;
    test::FakeUpnpRouter router;
    OrvelApp app(serverDir.path(), {}, boxes.function());
    // The port stays reserved for the whole test, so tests running side by side do not collide on
    // it.
    const ReservedPort reserved;
    app.state().port = reserved.Port();
    // Port mapping goes to the fake router, whose outside address is the one the clipboard must
    // show.
    app.portMapping().routerUrl = router.DescriptionUrl();
    ChooseModeSoon("serverButton");
    QVERIFY(app.start());
    QVERIFY(app.state().run.serverMode);
    // Read at the start; the book found after the exit must be the one the exit wrote.
    QVERIFY(std::filesystem::remove(serverDir.path() / "scf.bsc"));
    QVERIFY(!boxes.requests.empty());
    QCOMPARE(boxes.requests.back().caption, QStringLiteral("お知らせ"));
    // The router's outside address follows the local ones on the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(QStringLiteral("【 203.0.113.7 】（インターネット側）")), 20000);

    // The client is given the port the app uses and names はな as the server entry to log in to.
    ChildProcess client({ORVEL_CLI, "--dir", clientDir.path().string(), "--port", std::to_string(app.state().port), "client",
                         "127.0.0.1", "--server", "はな"});
    QVERIFY2(client.WaitFor("****** たろう さんがやってきました。 ******"), client.Output().c_str());
    const auto shown = [&] { return app.chatWindow()->outputArea()->toPlainText(); };
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう さんがやってきました。")), 20000);

    client.Type("こんにちは");
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう > こんにちは")), 20000);
    // The click is made only once the send button is enabled.
    QTRY_VERIFY(Find<QPushButton>(app.chatWindow(), "sendButton")->isEnabled());
    app.chatWindow()->inputLine()->setText(QStringLiteral("ようこそ"));
    Click(app.chatWindow(), "sendButton");
    QVERIFY2(client.WaitFor("はな > ようこそ"), client.Output().c_str());

    client.Type("/quit");
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう さんが帰りました。")), 20000);
    // Exit code 0 shows the client ended through /quit without error.
    QCOMPARE(client.Wait(), 0);

    app.exit();
    StoredAddressBook book;
    std::string error;
    // The book is read with the key of はな, so this also checks which key it was enciphered with.
    QVERIFY2(LoadAddressBook(serverDir.path(), KeyOf("hanakey1"), book, error), error.c_str());
    QCOMPARE(book.book.Count(), 1);
    QCOMPARE(book.book.Entry(0).Name(), Cp932Text("たろう"));
    QCOMPARE(book.book.Entry(0).SecretKey(), KeyOf("tarokey1"));
    // Exactly one Unmap: the mapping made at start is taken down once at exit.
    QCOMPARE(router.Log().Count(test::MappingRequest::Kind::Unmap), 1);
    QVERIFY(std::filesystem::exists(serverDir.path() / "userdata.dat"));
}

QTEST_MAIN(DesktopChatTest)
#include "desktop_chat_test.moc"
