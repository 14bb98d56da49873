/*
 * Drives SessionCommands over real loopback sessions. A fixture has the commands start a server
 * and joins friend clients to it, then checks typed lines, removals and ending the session as the
 * clients see them. The tests without the fixture use the commands as a client: first with no
 * connection, then against a server room, where Exit must leave the server and write the files it
 * is asked to write. Work on other threads is awaited with Eventually.
 */
#include "app/session_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/typed_line.h"
#include "calendar.h"
#include "room.h"
#include "store/address_book.h"
#include "store/chat_log.h"
#include "store/settings_file.h"
#include "temp_dir.h"

namespace orvel::app {
namespace {

using test::Eventually;
using test::HasLine;

// A server user whose session runs through the commands, and friends that join it.
class ServerCommandsTest : public testing::Test {
protected:
    // Port 0 lets the system pick a free port; clients read the real one back through Port().
    ServerCommandsTest() {
        host_.state.port = 0;
        // server_ holds the address of the server that MakeServer returns.
        server_ = &commands_.MakeServer();
        server_->Start();
    }

    std::unique_ptr<test::ClientSide> Join(const std::string& name) {
        {
            // The friend must be in the host's book before the client connects; the host state is
            // changed only under the session mutex.
            MutexLock lock(host_.state.sessionMutex);
            host_.AddFriend(name, "friendkey");
        }
        auto side = std::make_unique<test::ClientSide>(name, "friendkey");
        side->state().login.serverEntry = side->peer.AddFriend("hana", "hana-key");
        side->state().port = server_->Port();
        EXPECT_TRUE(side->client->ConnectToServer("127.0.0.1"));
        // The arrival notice that reaches the client's buffer when the name joins. Waiting for it
        // means the join is complete before the test goes on.
        const std::string arrival = "\r\n" + Cp932Text("　****** ") + name + " ";
        EXPECT_TRUE(Eventually([&] {
            const auto lines = side->state().messages.Snapshot();
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(arrival); });
        }));
        return side;
    }

    int ConnectedCount() { return test::Connected(host_.state); }

    test::Peer host_{"hana", "hana-key"};
    // Declared after host_, so host_.state exists when commands_ is built from it.
    SessionCommands commands_{host_.state};
    Server* server_ = nullptr;
};

TEST_F(ServerCommandsTest, TypedLinesGoOutWithTheNameWithinTheLimit) {
    const auto taro = Join("taro");
    struct Row {
        const char* what;
        std::string text;
        SendOutcome outcome;
    };
    const Row rows[] = {
        {"a short line", "hello", SendOutcome::Sent},
        {"the longest line", std::string(InputMaxBytes, 'x'), SendOutcome::Sent},
        {"one byte too many", std::string(InputMaxBytes + 1, 'y'), SendOutcome::TooLong},
        {"nothing", "", SendOutcome::Empty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The limit is InputMaxBytes: exactly that many bytes is sent, one more gives TooLong, and
        // no text gives Empty.
        EXPECT_EQ(commands_.SendTyped("hana", row.text), row.outcome);
        // Lines arrive in order: once the marker is there, a line sent before it would be too.
        const std::string marker = "marker " + std::string(row.what);
        ASSERT_EQ(commands_.SendLine(marker), SendOutcome::Sent);
        ASSERT_TRUE(Eventually([&] { return HasLine(taro->state(), marker); }));
        // Only a line reported as Sent may appear in its typed form with the name in front.
        EXPECT_EQ(HasLine(taro->state(), TypedLine("hana", row.text)), row.outcome == SendOutcome::Sent);
    }
}

TEST_F(ServerCommandsTest, RemovesOnlyTheParticipantMeant) {
    const auto taro = Join("taro");
    const auto jiro = Join("jiro");
    // An unknown name removes nobody.
    EXPECT_FALSE(commands_.RemoveParticipantNamed("kiku"));
    EXPECT_FALSE(commands_.RemoveParticipantOfRow("hana"));  // the server user's own row
    EXPECT_FALSE(commands_.RemoveParticipantOfRow(""));
    // Both friends are still connected after the three refusals.
    EXPECT_EQ(ConnectedCount(), 2);

    EXPECT_TRUE(commands_.RemoveParticipantNamed("jiro"));
    EXPECT_TRUE(Eventually([&] { return !jiro->client->Connected(); }));
    EXPECT_TRUE(Eventually([&] { return ConnectedCount() == 1; }));
    EXPECT_TRUE(taro->client->Connected());

    // The row text "tar" is enough to remove taro.
    EXPECT_TRUE(commands_.RemoveParticipantOfRow("tar"));
    EXPECT_TRUE(Eventually([&] { return !taro->client->Connected(); }));
}

TEST_F(ServerCommandsTest, EndSessionEndsEveryClient) {
    const auto taro = Join("taro");
    const auto jiro = Join("jiro");
    EXPECT_TRUE(commands_.Connected());
    commands_.EndSession();
    EXPECT_TRUE(Eventually([&] { return !taro->client->Connected() && !jiro->client->Connected(); }));
    EXPECT_TRUE(Eventually([&] { return !commands_.Connected(); }));
}

TEST(ClientCommandsTest, NothingGoesOutWithoutASession) {
    test::Peer peer{"taro", "taro-key"};
    SessionCommands commands(peer.state);
    // Before MakeClient there is no end of a session at all.
    EXPECT_EQ(commands.SendTyped("taro", "hello"), SendOutcome::NotConnected);  // neither end made yet
    commands.MakeClient();
    EXPECT_EQ(commands.SendTyped("taro", "hello"), SendOutcome::NotConnected);
    // TooLong is still reported without a connection.
    EXPECT_EQ(commands.SendTyped("taro", std::string(InputMaxBytes + 1, 'y')), SendOutcome::TooLong);
    EXPECT_FALSE(commands.RemoveParticipantNamed("taro"));  // only a server removes anyone
    EXPECT_FALSE(commands.Connected());
}

// A client program run through the commands, in a room of its own directory.
TEST(ClientCommandsTest, ExitLeavesTheServerAndSavesWhatItIsAskedTo) {
    struct Row {
        ExitSave what;
        bool settingsSaved;
    };
    // LogOnly and Everything are expected to differ only in whether the settings and address book
    // files are written.
    for (const Row row : {Row{ExitSave::LogOnly, false}, Row{ExitSave::Everything, true}}) {
        SCOPED_TRACE(row.settingsSaved ? "everything" : "log only");
        test::Room room;
        const test::TempDir dir;
        // The peer keeps its files in the temporary directory, so the file checks below look
        // there.
        test::Peer peer{"taro", "friendkey", dir.path()};
        {
            MutexLock lock(room.host.state.sessionMutex);
            room.host.AddFriend("taro", "friendkey");
        }
        peer.state.login.serverEntry = peer.AddFriend("hana", "hana-key");
        peer.state.port = room.server->Port();
        SessionCommands commands(peer.state);
        ASSERT_TRUE(commands.MakeClient().ConnectToServer("127.0.0.1"));
        ASSERT_TRUE(Eventually([&] { return test::Connected(room.host.state) == 1; }));

        // The log file's name is made from the log prefix and this time, which is why the same
        // time is passed to Exit.
        const std::tm now = test::At(2026, 5, 1);
        EXPECT_TRUE(commands.Exit(row.what, now).empty());
        EXPECT_EQ(commands.client(), nullptr);
        EXPECT_TRUE(Eventually([&] { return test::Connected(room.host.state) == 0; }));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / ChatLogFileName(peer.state.settings.record.Get(field::logPrefix), now)));
        EXPECT_EQ(std::filesystem::exists(dir.path() / SettingsFileName), row.settingsSaved);
        EXPECT_EQ(std::filesystem::exists(dir.path() / AddressBookFileName), row.settingsSaved);
    }
}

}  // namespace
}  // namespace orvel::app
