// Relayed lines leave one send per message per member, whichever way the sends reach the
// kernel: a peer that takes one receive per message reads each line whole and alone.
#include <gtest/gtest.h>

#include "raw_friend.h"
#include "room.h"
#include "store/cp932.h"

namespace orvel {
namespace {

using test::Eventually;
using test::RawFriend;

struct PacedRelay : testing::TestWithParam<SendMethod> {
    test::Room room{[](Server& server) { server.sendMethod = GetParam(); }};
    std::vector<std::unique_ptr<RawFriend>> members;

    void SetUp() override {
        for (const std::string name : {"taro", "jiro", "saburo"}) {
            {
                MutexLock lock(room.host.state.sessionMutex);
                room.host.AddFriend(name, name + "-key");
            }
            members.push_back(std::make_unique<RawFriend>(name, name + "-key", room.server->Port()));
            ASSERT_TRUE(members.back()->LogIn()) << name;
        }
        ASSERT_TRUE(Eventually([&] { return test::Connected(room.host.state) == 3; }));
        // The admissions' lists and notices, until the room is quiet.
        for (auto& m : members)
            while (!m->socket.Receive(std::chrono::milliseconds(300)).empty()) {
            }
    }

    static std::optional<std::string> Open(RawFriend& member, const std::string& message) {
        const AddressBookEntry& server = member.peer.Entry(member.peer.state.login.serverEntry);
        Shuffler shuffler(server.sessionKey2);
        return ReadChatMessage(message, {server.sessionKey1, server.sessionKey2}, shuffler);
    }
};

TEST_P(PacedRelay, EveryLineArrivesAsItsOwnMessageInOneReceive) {
    std::string everyPrintable;
    for (char c = '!'; c <= '~'; ++c) everyPrintable += c;  // some of these seal to escapes under any key
    const std::vector<std::string> lines = {"a", Cp932Text("たろう > こんにちは"), everyPrintable, std::string(120, 'x'), "taro > bye"};
    RawFriend& sender = *members[0];
    for (const std::string& line : lines) {
        ASSERT_TRUE(sender.socket.Send(sender.Chat(line)));
        for (auto& m : members) {
            const std::string received = m->socket.Receive();
            ASSERT_FALSE(received.empty());
            EXPECT_EQ(received.find('\0'), received.size() - 1) << "one whole message, nothing joined to it";
            EXPECT_EQ(Open(*m, received), line);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothMethods, PacedRelay, testing::Values(SendMethod::Batched, SendMethod::Plain),
                         [](const auto& info) { return std::string(info.param == SendMethod::Plain ? "Plain" : "Batched"); });

}  // namespace
}  // namespace orvel
