// Nobody holds up anybody: silent callers, members that stop reading, a person who has not
// answered yet, and the end of the program.
#include <gtest/gtest.h>

#include <future>

#include "net/texts.h"
#include "raw_friend.h"
#include "room.h"

namespace orvel {
namespace {

using namespace std::string_literals;
using test::ClientSide;
using test::Eventually;
using test::HasLine;
using test::Participants;
using test::RawFriend;
using test::RawPeer;

// Builds the exact system line the host shows when a member stops answering, with the member's
// name filled in.
std::string Lost(const std::string& name) { return Text("　system エラー code 53 - 1: %s からの応答がありません。接続を解除します \r\n", {name}); }

struct EventLoop : testing::Test {
    // Short limits on login time, queued messages per member and stall time let silent callers and
    // members that stop reading be dealt with well within the tests' waits.
    test::Room room{[](Server& server) {
        server.admissionTimes.loginRequest = Millis(3000);
        server.memberLimits.queueMessages = 100;
        server.memberLimits.stall = Millis(500);
    }};
    OrvelState& host = room.host.state;
    std::uint16_t port = room.server->Port();

    std::unique_ptr<RawFriend> Raw(const std::string& name, std::optional<int> receiveBuffer = std::nullopt) {
        {
            // The friend is added under the host's session mutex because the room's server is
            // already running. The key is the name plus "-key" on both sides, so the raw friend's
            // login matches.
            MutexLock lock(host.sessionMutex);
            room.host.AddFriend(name, name + "-key");
        }
        return std::make_unique<RawFriend>(name, name + "-key", port, receiveBuffer);
    }
    // A friend whose admission now waits for the server user's answer.
    std::unique_ptr<RawFriend> CallerBeingAsked(const std::string& name) {
        // With autoAccept off and questions held, the admission stops at the host's question. The
        // helper returns only once exactly one question is held.
        room.host.Set(field::autoAccept, 0);
        room.host.ui.HoldQuestions();
        auto caller = Raw(name);
        EXPECT_TRUE(caller->Request());
        EXPECT_TRUE(Eventually([&] { return room.host.ui.HeldQuestions() == 1; }));
        return caller;
    }
};

TEST_F(EventLoop, AFriendIsAdmittedWhileSilentCallersWait) {
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 5; ++i) {
        // Five connections that never log in each get the same first reply and then stay silent.
        silent.push_back(std::make_unique<RawPeer>(port));
        ASSERT_EQ(silent.back()->Receive(), "1\0\0"s) << "each caller has room";
    }
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    EXPECT_FALSE(HasLine(host, AdmissionFailureLine("100 - 4"))) << "the silent callers are still waiting";

    // Their own deadline then ends each of them.
    for (auto& caller : silent) EXPECT_TRUE(caller->ClosedByServer());
    // Each silent caller is then reported exactly once with the same admission failure line.
    EXPECT_EQ(test::CountLines(host, AdmissionFailureLine("100 - 4")), 5);
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(EventLoop, TheSeventeenthCallerAtOnceIsRefused) {
    std::vector<std::unique_ptr<RawPeer>> callers;
    // Sixteen callers held open at once all get the normal first reply; the seventeenth gets a
    // different one and is closed by the server.
    for (int i = 0; i < 16; ++i) {
        callers.push_back(std::make_unique<RawPeer>(port));
        ASSERT_EQ(callers.back()->Receive(), "1\0\0"s) << i;
    }
    RawPeer seventeenth(port);
    EXPECT_EQ(seventeenth.Receive(), "0\0\0"s);
    EXPECT_TRUE(seventeenth.ClosedByServer());
}

TEST_F(EventLoop, AMemberThatStopsReadingIsRemovedAndTheOthersGetEveryLine) {
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    auto jiro = Raw("jiro", 4096);
    ASSERT_TRUE(jiro->LogIn());
    ASSERT_TRUE(Eventually([&] { return test::Connected(host) == 2; }));

    const std::string unreachable = Text("　system エラー code 51 - 1: %s への送信に失敗しました。接続を解除します \r\n", {"jiro"});
    const std::string filler(100, 'x');  // short enough that its sealed form is never cut
    int sent = 0;
    // Lines go out in batches of 100, and each batch is waited for at taro, until the host reports
    // jiro unreachable or 20,000 lines have been sent. Waiting per batch keeps the sends from
    // running far ahead of the member that still reads.
    while (!HasLine(host, unreachable) && sent < 20000) {
        for (int i = 0; i < 100; ++i, ++sent) room.server->SendLine("hana > " + std::to_string(sent) + filler);
        ASSERT_TRUE(Eventually([&] { return HasLine(taro->state(), "hana > " + std::to_string(sent - 1) + filler); })) << sent << " " << taro->state().messages.Count() << " " << host.messages.Count();
    }
    ASSERT_TRUE(HasLine(host, unreachable));
    // Every line sent reached taro exactly once, so removing jiro neither lost nor doubled a line.
    for (int i = 0; i < sent; ++i) ASSERT_EQ(test::CountLines(taro->state(), "hana > " + std::to_string(i) + filler), 1) << i;
    EXPECT_TRUE(Eventually([&] { return Participants(taro->state())[2].empty(); }));
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(EventLoop, ACallerWhoLeavesBeforeTheAnswerIsDroppedWithItsQuestion) {
    auto jiro = CallerBeingAsked("jiro");
    // Closing the socket while the question is held must fail the admission and withdraw the
    // question.
    jiro->socket.Close();
    EXPECT_TRUE(Eventually([&] { return HasLine(host, AdmissionFailureLine("100 - 8")); }));
    EXPECT_EQ(room.host.ui.HeldQuestions(), 0);
    EXPECT_FALSE(room.host.ui.AnswerHeld(BoxAnswer::Yes)) << "nothing is left to answer";
}

TEST_F(EventLoop, ACancelledConnectEndsWithoutALineOrABox) {
    room.host.Set(field::autoAccept, 0);
    room.host.ui.HoldQuestions();
    auto taro = room.Friend("taro");
    std::promise<bool> outcome;
    taro->client->Connect("127.0.0.1", [&](bool connected) { outcome.set_value(connected); });
    ASSERT_TRUE(Eventually([&] { return room.host.ui.HeldQuestions() == 1; }));
    // Cancelling while the host holds the question gives the callback false and leaves taro's side
    // with no line and no box.
    taro->client->CancelConnect();
    EXPECT_FALSE(outcome.get_future().get());
    EXPECT_EQ(taro->state().messages.Count(), 0u);
    EXPECT_TRUE(taro->peer.ui.Boxes().empty());
    EXPECT_TRUE(Eventually([&] { return room.host.ui.HeldQuestions() == 0; })) << "the server noticed the caller leave";
}

TEST_F(EventLoop, TheEndComesAtOnceWithACallerHalfWayIn) {
    auto jiro = CallerBeingAsked("jiro");
    RawPeer silent(port);
    // Destroying the server must close both the caller being asked and the silent one, and drop
    // the held question.
    room.server.reset();
    EXPECT_TRUE(jiro->socket.ClosedByServer());
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_EQ(room.host.ui.HeldQuestions(), 0) << "the question was dropped";
}

TEST_F(EventLoop, AnAdmissionThatFailsAfterItsListWentOutIsTakenBack) {
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    const int listsBefore = taro->peer.ui.ListRefreshes();
    auto jiro = Raw("jiro");
    const auto list = jiro->UpToUserList();
    ASSERT_TRUE(list);
    // Sending a refusal where the acknowledgement is expected fails the admission after the user
    // list already went out, so taro sees the list refreshed twice.
    ASSERT_TRUE(jiro->socket.Send(ControlMessage(kind::Refuse)));  // not the final acknowledgement
    EXPECT_TRUE(Eventually([&] { return HasLine(host, AdmissionFailureLine("100 - 11")); }));
    EXPECT_TRUE(Eventually([&] { return taro->peer.ui.ListRefreshes() >= listsBefore + 2; })) << "the list with jiro, then without";
    EXPECT_TRUE(Eventually([&] { return Participants(taro->state())[2].empty() && Participants(host)[2].empty(); }));
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(EventLoop, AnUnknownMessageShowsItsBoxAndTheSessionGoesOn) {
    auto jiro = Raw("jiro");
    ASSERT_TRUE(jiro->LogIn());
    ASSERT_TRUE(Eventually([&] { return test::Connected(host) == 1; }));
    // An unrecognised message is followed by an ordinary chat line, which must still arrive; the
    // host shows one box for the unrecognised one.
    ASSERT_TRUE(jiro->socket.Send("q\0"s));
    ASSERT_TRUE(jiro->socket.Send(jiro->Chat("jiro > still here")));
    EXPECT_TRUE(Eventually([&] { return HasLine(host, "jiro > still here"); }));
    const auto boxes = room.host.ui.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("受信メッセージを上手く判別できませんでした"));
    EXPECT_EQ(boxes[0].caption, Text("デバッグモード：サーバ:受信メッセージ"));
}

TEST_F(EventLoop, AVanishedMemberIsFoundByItsReadsEndingAndReportedLost) {
    auto jiro = Raw("jiro");
    ASSERT_TRUE(jiro->LogIn());
    ASSERT_TRUE(Eventually([&] { return test::Connected(host) == 1; }));
    // Closing the member's socket ends the host's reads, which the host reports with the Lost line
    // and one fewer connection.
    jiro->socket.Close();
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Lost("jiro")); }));
    EXPECT_EQ(test::Connected(host), 0);
}

TEST(ServerPort, APortInUseIsReportedAndNamed) {
    test::Room first;
    test::Peer second{"yuki", "yuki-key"};
    second.state.port = first.server->Port();
    NetworkThread network;
    Server server(second.state, network);
    // A second server on the first room's port must fail to start with address_in_use and print
    // the system error line.
    EXPECT_FALSE(server.Start());
    EXPECT_EQ(server.StartError(), std::errc::address_in_use);
    EXPECT_TRUE(HasLine(second.state, Text("　system エラー code 80 - 2: サーバ側のプログラム実行上のエラーのため通信が出来ません。状態回復のため早急にプログラムを再起動してください。 \r\n")));
}

}  // namespace
}  // namespace orvel
