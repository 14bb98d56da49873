#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "child_process.h"
#include "fake_upnp_router.h"
#include "raw_peer.h"
#include "cli/data_commands.h"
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

void Prepare(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& commands) {
    for (const auto& args : commands) {
        std::ostringstream out, err;
        if (cli::RunDataCommand(dir, args, out, err) != 0) qFatal("%s", err.str().c_str());
    }
}

std::uint16_t FreePort() { return test::UnusedPort(); }

// Presses a button of the mode dialog once it is up.
void ChooseModeSoon(const char* button) {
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
    app.state().port = FreePort();
    app.portMapping().routerUrl = router.DescriptionUrl();
    ChooseModeSoon("serverButton");
    QVERIFY(app.Start());
    QVERIFY(app.state().serverMode);
    QVERIFY(!boxes.requests.empty());
    QCOMPARE(boxes.requests.back().caption, QStringLiteral("お知らせ"));
    // The router's outside address follows the local ones on the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(QStringLiteral("【 203.0.113.7 】（インターネット側）")), 20000);

    ChildProcess client({ORVEL_CLI, "--dir", clientDir.path().string(), "--port", std::to_string(app.state().port), "client",
                         "127.0.0.1", "--server", "はな"});
    QVERIFY2(client.WaitFor("****** たろう さんがやってきました。 ******"), client.Output().c_str());
    const auto shown = [&] { return app.chatWindow()->outputArea()->toPlainText(); };
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう さんがやってきました。")), 20000);

    client.Type("こんにちは");
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう > こんにちは")), 20000);
    QTRY_VERIFY(Find<QPushButton>(app.chatWindow(), "sendButton")->isEnabled());
    app.chatWindow()->inputLine()->setText(QStringLiteral("ようこそ"));
    Click(app.chatWindow(), "sendButton");
    QVERIFY2(client.WaitFor("はな > ようこそ"), client.Output().c_str());

    client.Type("/quit");
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("たろう さんが帰りました。")), 20000);
    QCOMPARE(client.Wait(), 0);

    app.Exit();
    QVERIFY(std::filesystem::exists(serverDir.path() / "scf.bsc"));
    QCOMPARE(router.Log().Count(test::MappingRequest::Kind::Unmap), 1);
    QVERIFY(std::filesystem::exists(serverDir.path() / "userdata.dat"));
}

QTEST_MAIN(DesktopChatTest)
#include "desktop_chat_test.moc"
