#include <gtest/gtest.h>

#include <sstream>

#include "child_process.h"
#include "cli/data_commands.h"
#include "raw_peer.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::ChildProcess;

void Prepare(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& commands) {
    for (const auto& args : commands) {
        std::ostringstream out, err;
        ASSERT_EQ(cli::RunDataCommand(dir, args, out, err), 0) << err.str();
    }
}

std::string FreePort() { return std::to_string(test::UnusedPort()); }

// A server and a client, each an orvel-cli process with its own directory, chat over loopback.
struct TerminalChat : testing::Test {
    test::TempDir serverDir, clientDir;
    std::string port = FreePort();

    void SetUp() override {
        Prepare(serverDir.path(), {{"init", "--handle", "はな", "--key", "hanakey1"}, {"friends", "add", "たろう", "tarokey1"}});
        Prepare(clientDir.path(), {{"init", "--handle", "たろう", "--key", "tarokey1"}, {"friends", "add", "はな", "hanakey1"}});
    }
    std::unique_ptr<ChildProcess> Server() {
        return std::make_unique<ChildProcess>(std::vector<std::string>{ORVEL_CLI, "--dir", serverDir.path().string(), "--port", port, "server", "--accept"});
    }
    std::unique_ptr<ChildProcess> Client() {
        return std::make_unique<ChildProcess>(std::vector<std::string>{ORVEL_CLI, "--dir", clientDir.path().string(), "--port", port,
                                                                       "client", "127.0.0.1", "--server", "はな"});
    }
};

TEST_F(TerminalChat, LinesNoticesAndRemovalsReachBothSides) {
    auto server = Server();
    ASSERT_TRUE(server->WaitFor("はな のＩＰアドレスは")) << server->Output();

    auto client = Client();
    const std::string arrival = "****** たろう さんがやってきました。 ******";
    ASSERT_TRUE(client->WaitFor(arrival)) << client->Output();
    ASSERT_TRUE(server->WaitFor(arrival)) << server->Output();

    client->Type("こんにちは");
    EXPECT_TRUE(server->WaitFor("たろう > こんにちは")) << server->Output();
    EXPECT_TRUE(client->WaitFor("たろう > こんにちは")) << client->Output();
    server->Type("ようこそ");
    EXPECT_TRUE(client->WaitFor("はな > ようこそ")) << client->Output();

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

    server->CloseInput();
    EXPECT_EQ(server->Wait(), 0);
    bool logged = false;
    for (const auto& entry : std::filesystem::directory_iterator(serverDir.path()))
        logged |= entry.path().filename().string().starts_with("ov");
    EXPECT_TRUE(logged) << "the exit saves the log";
}

TEST_F(TerminalChat, AFailedLoginEndsWithStatusThree) {
    auto server = std::make_unique<ChildProcess>(
        std::vector<std::string>{ORVEL_CLI, "--dir", serverDir.path().string(), "--port", port, "server", "--decline"});
    ASSERT_TRUE(server->WaitFor("のＩＰアドレスは"));
    auto client = Client();
    EXPECT_EQ(client->Wait(), 3);
    EXPECT_NE(client->Output().find("認証に失敗しました。もう一度接続を試みてください。"), std::string::npos) << client->Output();
    EXPECT_TRUE(server->WaitFor("接続を拒否しました"));
}

TEST_F(TerminalChat, APortInUseEndsTheServerWithALineNamingIt) {
    asio::io_context context;
    asio::ip::tcp::acceptor holder(context, {asio::ip::address_v4::any(), 0});
    port = std::to_string(holder.local_endpoint().port());
    auto server = Server();
    EXPECT_EQ(server->Wait(), 1);
    EXPECT_NE(server->Output().find("cannot listen on port " + port + ": another program may be using it"), std::string::npos)
        << server->Output();
    EXPECT_EQ(server->Output().find("のＩＰアドレスは"), std::string::npos) << "no address to hand out";
}

}  // namespace
}  // namespace orvel
