/*
 * Runs the chat command line as child processes on temporary data directories and checks what they
 * print, their exit statuses and the files they leave behind. Each TerminalChat test gets a server
 * directory and a client directory, prepared with init and friends commands so each side holds the
 * other's key, and one reserved port that both use. Port mapping is switched off in the server's
 * preferences unless a test turns it back on. Tests drive the children by typing lines, closing
 * input or sending signals, and they wait for expected output before each next step because the
 * processes run concurrently.
 */
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "child_process.h"
#include "data_dir.h"
#include "fake_upnp_router.h"
#include "reserved_port.h"
#include "store/cp932.h"
#include "store/preferences.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::ChildProcess;

// PrepareDataDir reports a problem as a non-empty message. ASSERT in a void helper only returns
// from the helper, so the calling test goes on after a failure.
void Prepare(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& commands) {
    ASSERT_EQ(test::PrepareDataDir(dir, commands), "");
}

// A URL on a port where nothing answers, for as long as the tests run.
std::string SilentUrl(const std::string& host) {
    // Because this is a function-local static, the port is reserved on the first call and every
    // later call returns a URL on that same port.
    static const test::ReservedPort silent;
    return "http://" + host + ":" + silent.Text() + "/rootDesc.xml";
}

// Loads the directory's preferences, sets only the port-mapping flag and writes them back. The
// test stops with the save's error text if writing fails.
void AllowPortMapping(const std::filesystem::path& dir, bool allowed) {
    Preferences preferences = LoadPreferences(dir);
    preferences.SetFlag(preference::portMapping, allowed);
    std::string error;
    ASSERT_TRUE(SavePreferences(dir, preferences, error)) << error;
}

// How many saves of the chat log the directory's logs hold: each starts with its header.
int LogSaves(const std::filesystem::path& dir) {
    // The header is converted to CP932 so it matches the bytes as the log files hold them.
    const std::string header = Cp932Text("ログ保存日時：");
    int saves = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Only files whose names start with "ov" are counted as logs; every other file in the
        // directory is skipped.
        if (!entry.path().filename().string().starts_with("ov")) continue;
        const auto bytes = test::ReadAll(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        // Counts occurrences, not files, so one file holding two saves counts twice. Searching
        // again from at + 1 keeps a match from being counted again.
        for (std::size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) ++saves;
    }
    return saves;
}

// A server and a client, each an orvel-cli process with its own directory, chat over loopback.
struct TerminalChat : testing::Test {
    test::TempDir serverDir, clientDir;
    test::ReservedPort reserved;
    // Members are initialized in declaration order, so this reads a port that reserved already
    // holds. A test may overwrite it before starting the server, as the port-in-use test does.
    std::string port = reserved.Text();

    void SetUp() override {
        // Each side gets its own handle and key and lists the other with the matching key, so the
        // client's login can be checked against it.
        Prepare(serverDir.path(), {{"init", "--handle", "はな", "--key", "hanakey1"}, {"friends", "add", "たろう", "tarokey1"}});
        Prepare(clientDir.path(), {{"init", "--handle", "たろう", "--key", "tarokey1"}, {"friends", "add", "はな", "hanakey1"}});
        AllowPortMapping(serverDir.path(), false);  // no test asks the real network's router
    }
    // The default --accept lets admissions through without a question. Passing an empty list
    // leaves the server to ask its user, which the Ctrl-C test needs.
    std::unique_ptr<ChildProcess> Server(const std::vector<std::string>& options = {"--accept"}) {
        std::vector<std::string> args{ORVEL_CLI, "--dir", serverDir.path().string(), "--port", port, "server"};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<ChildProcess>(args);
    }
    // Prepends the binary and --dir to any argument list, for runs that are neither the standard
    // server nor the standard client.
    std::unique_ptr<ChildProcess> Command(const std::filesystem::path& dir, std::vector<std::string> args) {
        args.insert(args.begin(), {ORVEL_CLI, "--dir", dir.string()});
        return std::make_unique<ChildProcess>(args);
    }
    std::unique_ptr<ChildProcess> Client() {
        return std::make_unique<ChildProcess>(std::vector<std::string>{ORVEL_CLI, "--dir", clientDir.path().string(), "--port", port,
                                                                       "client", "127.0.0.1", "--server", "はな"});
    }
};

TEST_F(TerminalChat, LinesNoticesAndRemovalsReachBothSides) {
    auto server = Server();
    // Waiting for the server's address line before starting the client keeps the client from
    // dialling before the server listens.
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    EXPECT_TRUE(server->WaitFor("ポート番号は " + port + " です。")) << "friends need the same port: " << server->Output();

    auto client = Client();
    const std::string arrival = "****** たろう さんがやってきました。 ******";
    ASSERT_TRUE(client->WaitFor(arrival)) << client->Output();
    ASSERT_TRUE(server->WaitFor(arrival)) << server->Output();

    // A typed line shows up on both sides under the sender's handle, the sender's own terminal
    // included.
    client->Type("こんにちは");
    EXPECT_TRUE(server->WaitFor("たろう > こんにちは")) << server->Output();
    EXPECT_TRUE(client->WaitFor("たろう > こんにちは")) << client->Output();
    server->Type("ようこそ");
    EXPECT_TRUE(client->WaitFor("はな > ようこそ")) << client->Output();

    // After a kick the client ends by itself with status 0, and the same identity can then join
    // again.
    server->Type("/kick たろう");
    EXPECT_TRUE(server->WaitFor("******　切断しました。 ******")) << server->Output();
    EXPECT_TRUE(client->WaitFor("******　サーバからあなたに切断要求があったため切断します。 ******")) << client->Output();
    EXPECT_TRUE(client->WaitFor("******　サーバにより切断されました。 ******")) << client->Output();
    EXPECT_EQ(client->Wait(), 0) << "a client whose session ended leaves";

    auto again = Client();
    ASSERT_TRUE(again->WaitFor(arrival)) << again->Output();
    again->Type("/quit");
    EXPECT_TRUE(server->WaitFor("****** たろう さんが帰りました。 ******")) << server->Output();
    EXPECT_TRUE(again->WaitFor("******　切断されました。 ******")) << again->Output();
    EXPECT_EQ(again->Wait(), 0);

    // Closing the server's standard input ends it, and that exit writes the log file looked for
    // next.
    server->CloseInput();
    EXPECT_EQ(server->Wait(), 0);
    bool logged = false;
    for (const auto& entry : std::filesystem::directory_iterator(serverDir.path()))
        logged |= entry.path().filename().string().starts_with("ov");
    EXPECT_TRUE(logged) << "the exit saves the log";
}

// The server's terminal is never read while a friend chats on: far more than a pipe holds.
TEST_F(TerminalChat, AServerTerminalThatStopsReadingHoldsUpNoOne) {
    auto server = Server();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    auto client = Client();
    ASSERT_TRUE(client->WaitFor("****** たろう さんがやってきました。 ******")) << client->Output();
    // At least 600 × 150 = 90,000 bytes of chat pass through the server, well over a pipe's
    // capacity.
    const std::string filler(150, 'x');
    for (int i = 0; i < 600; ++i) {
        client->Type(filler + std::to_string(i));
        // On every hundredth line the client must see its own line come back, which shows the
        // server still relays while its terminal is backed up.
        if (i % 100 == 99) {
            ASSERT_TRUE(client->WaitFor("たろう > " + filler + std::to_string(i))) << "relayed while the server's terminal is full";
        }
    }
    client->Type("/quit");
    EXPECT_EQ(client->Wait(), 0) << client->Output();
    EXPECT_TRUE(server->WaitFor("たろう > " + filler + "599")) << "every line reaches the terminal once it reads again";
    server->Type("/quit");
    EXPECT_EQ(server->Wait(), 0);
}

TEST_F(TerminalChat, SignalsEndTheChatAsQuitDoes) {
    auto server = Server();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    // Counts client runs so far. All clients share one directory, so each signalled exit must add
    // exactly one save to it.
    int visits = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        auto client = Client();
        ASSERT_TRUE(client->WaitFor("****** たろう さんがやってきました。 ******")) << client->Output();
        client->Signal(signal);
        EXPECT_TRUE(server->WaitFor("****** たろう さんが帰りました。 ******")) << "signal " << signal << ": " << server->Output();
        EXPECT_EQ(client->Wait(), 0) << "signal " << signal << ": " << client->Output();
        EXPECT_EQ(LogSaves(clientDir.path()), ++visits) << "signal " << signal << ": the exit saves the log";
    }
    EXPECT_EQ(server->Output().find("system エラー"), std::string::npos) << "leaves, not lost connections: " << server->Output();
    // The server has saved nothing while it runs; its own SIGTERM exit then produces one save.
    EXPECT_EQ(LogSaves(serverDir.path()), 0);
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Output();
    EXPECT_EQ(LogSaves(serverDir.path()), 1);
}

// The server user has not answered yet; Ctrl-C ends the attempt, and the question with it.
TEST_F(TerminalChat, CtrlCEndsAConnectionAttemptThatWaitsForAnAnswer) {
    // An empty option list gives neither --accept nor --decline, so the server waits for its user
    // to answer the admission question.
    auto server = Server({});
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    auto client = Client();
    ASSERT_TRUE(server->WaitFor("waiting for your answer")) << server->Output();
    ASSERT_TRUE(client->WaitFor("waiting for the host's answer")) << client->Output();
    client->Signal(SIGINT);
    // Status 3 is also what the failed-login and unresolved-host tests expect when the client does
    // not get into the chat.
    EXPECT_EQ(client->Wait(), 3) << client->Output();
    EXPECT_NE(client->Output().find("connection attempt cancelled"), std::string::npos) << client->Output();
    EXPECT_TRUE(server->WaitFor("code 100 - 8")) << "the caller went away: " << server->Output();
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Output();
}

TEST_F(TerminalChat, ASecondWriterIsRefusedWhileTheServerRuns) {
    auto server = Server();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    // A friends add and a second server on the same directory must both fail with status 2 and
    // name the directory in their output.
    for (const std::vector<std::string>& writer : {std::vector<std::string>{"friends", "add", "じろう", "jirokey1"},
                                                   {"--port", port, "server", "--accept"}}) {
        auto refused = Command(serverDir.path(), writer);
        EXPECT_EQ(refused->Wait(), 2) << refused->Output();
        EXPECT_NE(refused->Output().find(serverDir.path().string()), std::string::npos) << refused->Output();
    }
    auto listing = Command(serverDir.path(), {"friends"});
    EXPECT_EQ(listing->Wait(), 0);
    // The refused add left no trace: only the original friend, at index 0, is listed.
    EXPECT_EQ(listing->Output(), "0\tたろう\n");

    server->Type("/quit");
    ASSERT_EQ(server->Wait(), 0);
    // Once the running server has exited, the same add succeeds and the listing then holds both
    // friends.
    auto added = Command(serverDir.path(), {"friends", "add", "じろう", "jirokey1"});
    EXPECT_EQ(added->Wait(), 0) << added->Output();
    auto after = Command(serverDir.path(), {"friends"});
    EXPECT_EQ(after->Wait(), 0);
    EXPECT_EQ(after->Output(), "0\tたろう\n1\tじろう\n") << "the friend added after the server stays";
}

TEST_F(TerminalChat, AVerboseServerNamesItsSendMethod) {
    auto server = Command(serverDir.path(), {"--port", port, "server", "--accept", "--verbose"});
    ASSERT_TRUE(server->WaitFor("send method: ")) << server->Output();
    server->Type("/quit");
    EXPECT_EQ(server->Wait(), 0) << server->Output();
}

TEST_F(TerminalChat, AFailedLoginEndsWithStatusThree) {
    // With --decline the server refuses the login, which the client reports as an authentication
    // failure.
    auto server = Server({"--decline"});
    ASSERT_TRUE(server->WaitFor("のＩＰアドレスは"));
    auto client = Client();
    EXPECT_EQ(client->Wait(), 3);
    EXPECT_NE(client->Output().find("認証に失敗しました。もう一度接続を試みてください。"), std::string::npos) << client->Output();
    EXPECT_TRUE(server->WaitFor("接続を拒否しました"));
}

TEST_F(TerminalChat, APortInUseEndsTheServerWithALineNamingIt) {
    asio::io_context context;
    // Binding port 0 lets the system choose a free port. The acceptor keeps it bound for the whole
    // test, so the server's attempt to listen on it fails.
    asio::ip::tcp::acceptor holder(context, {asio::ip::address_v4::any(), 0});
    port = std::to_string(holder.local_endpoint().port());
    auto server = Server();
    EXPECT_EQ(server->Wait(), 1);
    EXPECT_NE(server->Output().find("cannot listen on port " + port + ": another program may be using it"), std::string::npos)
        << server->Output();
    EXPECT_EQ(server->Output().find("のＩＰアドレスは"), std::string::npos) << "no address to hand out";
}

// A book or phrase list that cannot be read stops the chat before anything is saved over it.
TEST_F(TerminalChat, AStoredFileThatCannotBeReadEndsTheChatAndStaysAsItWas) {
    for (const char* name : {"scf.bsc", "userdata.dat"}) {
        SCOPED_TRACE(name);
        const auto unreadable = serverDir.path() / name;
        std::filesystem::remove(unreadable);
        // Replacing the stored file with a directory makes reading it fail. The child entry then
        // shows whether anything was written or removed over it.
        std::filesystem::create_directory(unreadable);
        std::filesystem::create_directory(unreadable / "kept");
        auto server = Server();
        EXPECT_EQ(server->Wait(), 1) << server->Output();
        EXPECT_EQ(server->Output().find("のＩＰアドレスは"), std::string::npos) << server->Output();
        EXPECT_TRUE(std::filesystem::exists(unreadable / "kept"));
        // Removed before the next name, so each run has exactly one unreadable file.
        std::filesystem::remove_all(unreadable);
    }
}

// A guest comes in by host name, from an empty directory or one set up for someone else, and
// signs with the guest name either way.
TEST_F(TerminalChat, AGuestNeedsNoInitAndSignsWithTheGuestName) {
    // Turns on guest login on the server with the passphrase the guests below give.
    Prepare(serverDir.path(), {{"settings", "guestAuthOn=1", "guestPassphrase=あいことば"}});
    auto server = Server();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    test::TempDir emptyDir;
    // The first directory does not exist yet, and the second is the client directory already set
    // up with init.
    for (const std::filesystem::path& dir : {emptyDir.path() / "new", clientDir.path()}) {
        const bool empty = dir != clientDir.path();
        auto guest = Command(dir, {"--port", port, "client", "localhost", "--guest", "ゆき", "--passphrase", "あいことば"});
        ASSERT_TRUE(guest->WaitFor("ゆき さんがやってきました。")) << guest->Output();
        guest->Type("こんばんは");
        EXPECT_TRUE(server->WaitFor("ゆき > こんばんは")) << server->Output();
        guest->Type("/quit");
        EXPECT_EQ(guest->Wait(), 0) << guest->Output();
        // cinf.bsc exists afterwards only in the directory where init had already written it.
        EXPECT_EQ(std::filesystem::exists(dir / "cinf.bsc"), !empty) << "no settings, no key written for a guest";
        EXPECT_EQ(LogSaves(dir), 1) << "the guest keeps its log";
    }
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Output();
}

TEST_F(TerminalChat, AHostNameThatDoesNotResolveSaysSo) {
    // Names under the .invalid top-level domain never resolve, so the lookup fails without
    // depending on the network.
    auto client = Command(clientDir.path(), {"client", "no-such-host.invalid", "--server", "はな"});
    EXPECT_EQ(client->Wait(), 3);
    EXPECT_NE(client->Output().find("cannot find the host no-such-host.invalid"), std::string::npos) << client->Output();
}

TEST_F(TerminalChat, ADaemonRoomRunsWithoutInputAndEndsCleanlyOnSigterm) {
    auto server = Server({"--daemon", "--accept"});
    // Input is closed before the server is even up, so the daemon must keep running with nothing
    // to read.
    server->CloseInput();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    auto client = Client();
    ASSERT_TRUE(server->WaitFor("****** たろう さんがやってきました。 ******")) << server->Output();
    client->Type("こんばんは");
    EXPECT_TRUE(server->WaitFor("たろう > こんばんは")) << "the chat goes to standard output: " << server->Output();

    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Output();
    // SIGTERM on the server still tells the member it is disconnected, and the client then ends
    // with status 0.
    EXPECT_TRUE(client->WaitFor("******　切断されました。 ******")) << "members are told: " << client->Output();
    EXPECT_EQ(client->Wait(), 0);
    EXPECT_EQ(LogSaves(serverDir.path()), 1) << "the exit saves the log";
}

TEST_F(TerminalChat, TheRoutersAddressJoinsTheSentenceAndTheMappingEndsWithTheServer) {
    test::FakeUpnpRouter router;
    AllowPortMapping(serverDir.path(), true);
    // --router points discovery at the fake router's description, and the server's address
    // sentence gains the router's external address.
    auto server = Server({"--accept", "--router", router.DescriptionUrl()});
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
    ASSERT_TRUE(server->WaitFor("【 203.0.113.7 】（インターネット側）")) << server->Output();
    EXPECT_TRUE(server->WaitFor("ポート番号は " + port + " です。")) << server->Output();
    server->Type("/quit");
    EXPECT_EQ(server->Wait(), 0) << server->Output();
    // The port may be mapped more than once, but the exit must remove the mapping exactly once.
    EXPECT_GE(router.Log().Count(test::MappingRequest::Kind::Map), 1);
    EXPECT_EQ(router.Log().Count(test::MappingRequest::Kind::Unmap), 1) << "removed at the exit";
}

TEST_F(TerminalChat, WithoutARouterOneLineSaysSoAndTheRoomRunsOn) {
    AllowPortMapping(serverDir.path(), true);
    auto server = Server({"--accept", "--router", SilentUrl("127.0.0.2")});
    ASSERT_TRUE(server->WaitFor("ルータから応答がないため、ポート " + port + " の転送を頼めませんでした。")) << server->Output();
    auto client = Client();
    EXPECT_TRUE(client->WaitFor("****** たろう さんがやってきました。 ******")) << client->Output();
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Output();
    EXPECT_EQ(server->Output().find("インターネット側"), std::string::npos) << server->Output();
}

// The flag and the preference each keep the router out of it.
TEST_F(TerminalChat, TheFlagOrThePreferenceLeavesTheRouterAlone) {
    test::FakeUpnpRouter router;
    // The first run allows mapping in the preferences but passes --no-port-mapping; the second
    // forbids it in the preferences and passes no flag. Either way the fake router must get no
    // request at all.
    for (const bool flag : {true, false}) {
        AllowPortMapping(serverDir.path(), flag);
        std::vector<std::string> options{"--accept", "--router", router.DescriptionUrl()};
        if (flag) options.push_back("--no-port-mapping");
        auto server = Server(options);
        ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();
        auto client = Client();
        ASSERT_TRUE(client->WaitFor("****** たろう さんがやってきました。 ******")) << client->Output();
        server->Type("/quit");
        EXPECT_EQ(server->Wait(), 0) << server->Output();
        EXPECT_TRUE(router.Log().Requests().empty()) << (flag ? "--no-port-mapping" : "port-mapping=no");
        EXPECT_EQ(server->Output().find("ルータ"), std::string::npos) << server->Output();
    }
}

// The command line as a new user meets it.
TEST(CommandLine, HelpUnknownCommandsOptionOrderAndANewDirectory) {
    test::TempDir base;
    // This path is two levels under the temp directory and does not exist yet, so init must create
    // it.
    const std::string fresh = (base.path() / "new" / "orvel").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    // The cases run in order and share the fresh directory: init creates it, then the later cases
    // use it. Putting --port before --dir checks that global options are accepted in any order.
    const Case cases[] = {
        {{"--help"}, 0, "usage: orvel-cli"},
        {{"frends"}, 2, "unknown command \"frends\""},
        {{"--dir", fresh, "init", "--handle", "hana", "--key", "hanakey1"}, 0, ""},
        {{"--port", "9000", "--dir", fresh, "friends"}, 0, ""},
        {{"--dir", fresh, "server", "--daemon"}, 2, "--daemon needs --accept or --decline"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{ORVEL_CLI};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess cli(args);
        EXPECT_EQ(cli.Wait(), c.status) << c.args[0] << ": " << cli.Output();
        // The first argument tells the cases apart on failure. An empty expected text always
        // matches, because find("") returns 0.
        EXPECT_NE(cli.Output().find(c.said), std::string::npos) << c.args[0] << ": " << cli.Output();
    }
    // The directory init created must be readable, writable and searchable by its owner only, with
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(fresh).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace orvel
