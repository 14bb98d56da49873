/*
 * Drives a host and its friends' clients through whole sessions over a real server port. It covers
 * admission, chat relay, history for late joiners, guest logins, refusals, second logins, wrong
 * keys, leaving, dropped connections and removal by the server. Session gives each test a fresh
 * test::Room, with host as a short name for the server side's state, and TwoFriends joins two
 * clients in SetUp. Each test acts on one side, then polls with Eventually until the other side's
 * log, participant list or connected count shows the effect, because delivery crosses sockets and
 * threads. Expected notices are compared whole, with their CRLFs and full-width spaces, so even a
 * small change in wording breaks them.
 */
#include <gtest/gtest.h>

#include "net/texts.h"
#include "reserved_port.h"
#include "room.h"

namespace orvel {
namespace {

using test::ClientSide;
using test::CountLines;
using test::Eventually;
using test::HasLine;
using test::Participants;

// The arrival notice with the name filled in for %s: a leading CRLF, a full-width space and a
// trailing blank line. Leave differs by ending with a single CRLF.
std::string Arrival(const std::string& name) { return Text("\r\n　****** %s さんがやってきました。 ******\r\n\r\n", {name}); }
std::string Leave(const std::string& name) { return Text("\r\n　****** %s さんが帰りました。 ******\r\n", {name}); }

// host refers to the room host's state, so assertions read the server side's log, book and counts
// without going through room each time.
struct Session : testing::Test {
    test::Room room;
    OrvelState& host = room.host.state;
};

// Two friends already in the room.
struct TwoFriends : Session {
    // Both clients are built as members before SetUp runs. SetUp then joins taro before jiro,
    // which fixes their places in every participant list.
    std::unique_ptr<ClientSide> taro = room.Friend("taro");
    std::unique_ptr<ClientSide> jiro = room.Friend("jiro");
    void SetUp() override {
        ASSERT_TRUE(room.Join(*taro));
        ASSERT_TRUE(room.Join(*jiro));
    }
};

TEST_F(Session, AFriendIsAdmittedAndEverybodySeesTheArrival) {
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    EXPECT_TRUE(Eventually([&] { return HasLine(taro->state(), Arrival("taro")) && HasLine(host, Arrival("taro")); }));
    // Index 0 holds the server's own name, so the first friend lands at index 1 and the next one
    // at index 2, as the check on jiro below shows.
    EXPECT_EQ(Participants(taro->state())[0], "hana");
    EXPECT_EQ(Participants(taro->state())[1], "taro");
    EXPECT_EQ(Participants(host)[1], "taro");
    // Connected counts friends only. With one friend in, both the host and that friend report 1,
    // not 2.
    EXPECT_EQ(test::Connected(host), 1);
    EXPECT_EQ(test::Connected(taro->state()), 1);

    auto jiro = room.Friend("jiro");
    ASSERT_TRUE(room.Join(*jiro));
    EXPECT_TRUE(Eventually([&] { return Participants(taro->state())[2] == "jiro" && HasLine(taro->state(), Arrival("jiro")); }));
    EXPECT_EQ(Participants(jiro->state())[1], "taro");
}

TEST_F(TwoFriends, ALineReachesEveryoneOnceTheSenderOnItsEcho) {
    const std::string line = Cp932Text("taro > こんにちは");
    EXPECT_EQ(taro->client->SendLine(line), Client::SendOutcome::Sent);
    EXPECT_TRUE(Eventually([&] { return HasLine(jiro->state(), line) && HasLine(taro->state(), line) && HasLine(host, line); }));
    // The sender's line must appear exactly once in its own log, so it isn't added both when it is
    // sent and again when the server echoes it.
    EXPECT_EQ(CountLines(taro->state(), line), 1);

    const std::string mine = Cp932Text("hana > ようこそ");
    // The host's own line goes out through the server to both friends, and it too shows only once
    // in the host's log.
    room.server->SendLine(mine);
    EXPECT_TRUE(Eventually([&] { return HasLine(jiro->state(), mine) && HasLine(taro->state(), mine); }));
    EXPECT_EQ(CountLines(host, mine), 1);
}

TEST_F(Session, ALateJoinerGetsThePastLinesBeforeItsArrival) {
    // With logResendCount at 2, a joiner gets only the last two of the three past lines. So "one"
    // is missing, and "two" and "three" come directly before its own arrival notice.
    room.host.Set(field::logResendCount, 2);
    for (const char* line : {"one", "two", "three"}) room.server->SendLine(line);
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    ASSERT_TRUE(Eventually([&] { return HasLine(taro->state(), Arrival("taro")); }));
    EXPECT_FALSE(HasLine(taro->state(), "one"));
    const auto lines = taro->state().messages.Snapshot();
    const auto two = std::find(lines.begin(), lines.end(), "two");
    ASSERT_NE(two, lines.end());
    EXPECT_EQ(*(two + 1), "three");
    EXPECT_EQ(*(two + 2), Arrival("taro"));
}

TEST_F(Session, AGuestIsAdmittedWithThePassphraseAndRefusedWhenGuestsAreOff) {
    room.host.Set(field::guestPassphrase, "open");
    auto kiku = std::make_unique<ClientSide>("kiku", "kiku-key");
    kiku->state().port = room.server->Port();
    kiku->state().login.asGuest = true;
    kiku->state().login.guestName = "kiku";
    kiku->state().login.guestPassphrase = "open";

    // The passphrase is set but guestAuthOn isn't yet, so this first try fails and each side shows
    // a notice. Turning guests on afterwards lets the same client in.
    EXPECT_FALSE(room.Join(*kiku));
    EXPECT_TRUE(Eventually([&] {
        return HasLine(host, Text("　system : ゲスト接続の要求がありましたが、あなたのコンピュータが要求を受け付けない設定になっているため拒否しました。 \r\n"));
    }));
    EXPECT_TRUE(HasLine(kiku->state(), Text("\r\n******　ゲストログインに失敗しました。サーバがゲスト接続を受け入れない設定になっている可能性があります。または合い言葉が間違っていませんか？もう一度接続を試みてください。******\r\n")));

    room.host.Set(field::guestAuthOn, 1);
    ASSERT_TRUE(room.Join(*kiku));
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Arrival("kiku")); }));
    EXPECT_EQ(Participants(host)[1], "kiku");
}

// A guest's entry lives as long as its session, on both sides, however the session ends.
TEST_F(Session, GuestVisitsLeaveOnlyTheFriendsInTheBooks) {
    room.host.Set(field::guestPassphrase, "open");
    room.host.Set(field::guestAuthOn, 1);
    room.host.Set(field::maxClients, 12);
    auto taro = room.Friend("taro");
    ASSERT_TRUE(room.Join(*taro));
    auto kiku = std::make_unique<ClientSide>("kiku", "kiku-key");
    // The guest knows the host as a friend, so its own book starts at one entry and must be back
    // to that one after every visit.
    kiku->peer.AddFriend("hana", "hana-key");
    kiku->state().port = room.server->Port();
    kiku->state().login.asGuest = true;
    kiku->state().login.guestName = "kiku";
    const auto bookSize = [](OrvelState& state) {
        MutexLock lock(state.sessionMutex);
        return state.addressBook.book.Count();
    };
    // Sixty visits cycle through four cases by visit % 4. Case 3 uses the wrong passphrase and is
    // refused, case 1 is removed by the server, and cases 0 and 2 leave on their own. For example,
    // visit 5 gives 1, so the server removes it.
    for (int visit = 0; visit < 60; ++visit) {
        kiku->state().login.guestPassphrase = visit % 4 == 3 ? "wrong" : "open";
        if (!room.Join(*kiku)) {
            EXPECT_EQ(visit % 4, 3) << "only the wrong passphrase is refused";
            continue;
        }
        // A count of 2 means taro plus the guest. The arrival line can't serve as the sign,
        // because an earlier visit already left one in the log.
        ASSERT_TRUE(Eventually([&] { return test::Connected(host) == 2; })) << "its arrival line is there from before";
        if (visit % 4 == 1) {
            room.server->DisconnectClient(room.EntryOf("kiku"));
            ASSERT_TRUE(Eventually([&] { return !kiku->client->Connected(); }));
        } else {
            kiku->client->DisconnectFromServer();
        }
        // Both the count and the host's book must return to taro alone after every kind of ending.
        // A leaked guest entry therefore fails on the very visit that left it.
        ASSERT_TRUE(Eventually([&] { return test::Connected(host) == 1 && bookSize(host) == 1; })) << "visit " << visit;
        ASSERT_TRUE(Eventually([&] { return bookSize(kiku->state()) == 1; })) << "visit " << visit;
    }
    EXPECT_EQ(bookSize(host), 1) << "the refused visits too";
    EXPECT_EQ(host.addressBook.book.Entry(0).Name(), "taro");
}

// The editor may delete a friend who is not online while others chat: sessions keep hold of
// their own friend, not of a place in the book.
TEST_F(TwoFriends, RemovingAfterADeletionRemovesTheRightFriend) {
    {
        MutexLock lock(host.sessionMutex);
        host.addressBook.book.Add("yuki", "yuki-key");
        // Before both of them in the book.
        auto& entries = host.addressBook.book.Entries();
        // Rotating the first three entries makes the third one first, so taro, jiro, yuki becomes
        // yuki, taro, jiro. A session that kept a position would now point at the wrong friend.
        std::rotate(entries.begin(), entries.begin() + 2, entries.begin() + 3);
    }
    room.server->SendLine("hana > a list and a line after the move");
    // A line sent after the move must still reach jiro, which shows the sessions survived the
    // reorder.
    ASSERT_TRUE(Eventually([&] { return HasLine(jiro->state(), "hana > a list and a line after the move"); }));
    {
        MutexLock lock(host.sessionMutex);
        // Removing yuki shifts the others back down. The removal below must still find jiro by
        // name and not by an old position.
        host.addressBook.book.Remove(host.addressBook.book.Find("yuki"));
    }
    room.server->DisconnectClient(room.EntryOf("jiro"));
    EXPECT_TRUE(Eventually([&] { return HasLine(jiro->state(), Text("\r\n******　サーバにより切断されました。 ******\r\n\r\n")); }));
    // taro stays at index 1 and index 2 becomes empty, which shows that jiro was removed and not
    // taro.
    EXPECT_TRUE(Eventually([&] { return Participants(taro->state())[1] == "taro" && Participants(taro->state())[2].empty(); }));
    EXPECT_TRUE(taro->client->Connected());
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(Session, RefusalsLeaveTheirLinesOnBothSides) {
    struct Case {
        const char* what;
        std::function<void(ClientSide&)> arrange;
        std::string serverLine;  // empty: the server shows no line
        std::string clientLine;
    };
    // Each case changes one thing so that an otherwise ordinary join of taro fails: the name is
    // missing from the book, a manual accept is answered No, or the room limit is zero.
    const Case cases[] = {
        {"unknown name", [&](ClientSide&) { host.addressBook.book.Remove(host.addressBook.book.Find("taro")); },
         Text("　system : とあるクライアントから接続要求がありましたがアドレス帳に名前が存在しなかったため接続を拒否しました \r\n"),
         Text("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n")},
        {"declined", [&](ClientSide&) {
             room.host.Set(field::autoAccept, 0);
             room.host.ui.Answer(BoxAnswer::No);
         },
         Text("　system : 接続を拒否しました \r\n"), Text("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n")},
        {"full room", [&](ClientSide&) { room.host.Set(field::maxClients, 0); }, "",
         Text("\r\n******　接続数が最大数に達しているため接続できません ******\r\n")},
    };
    for (const Case& c : cases) {
        auto taro = room.Friend("taro");
        c.arrange(*taro);
        // Taking the count first lets the full-room case check that the server added no line at
        // all.
        const std::uint32_t before = host.messages.Count();
        EXPECT_FALSE(room.Join(*taro)) << c.what;
        EXPECT_TRUE(HasLine(taro->state(), c.clientLine)) << c.what;
        if (c.serverLine.empty()) {
            EXPECT_EQ(host.messages.Count(), before) << c.what;
        } else {
            EXPECT_TRUE(Eventually([&] { return HasLine(host, c.serverLine); })) << c.what;
        }
        EXPECT_EQ(test::Connected(host), 0);
        // autoAccept and maxClients are restored after each case, so one case's setting can't
        // refuse the next one.
        room.host.Set(field::autoAccept, 1);
        room.host.Set(field::maxClients, 6);
    }
}

// The friend's first session stays whole: it can be removed, and the friend can come back.
TEST_F(TwoFriends, AFriendAlreadyInTheRoomCannotLogInASecondTime) {
    auto again = room.Friend("taro");
    // A second client under a name already in the room is refused, and the first session stays,
    // which keeps the count at 2.
    EXPECT_FALSE(room.Join(*again));
    EXPECT_TRUE(HasLine(again->state(), Text("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n")));
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Text("　system : %s はすでに接続しているため、もう一つの接続を拒否しました \r\n", {"taro"})); }));
    EXPECT_EQ(test::Connected(host), 2);

    room.server->DisconnectClient(room.EntryOf("taro"));
    EXPECT_TRUE(Eventually([&] { return HasLine(taro->state(), Text("\r\n******　サーバにより切断されました。 ******\r\n\r\n")); }));
    EXPECT_TRUE(Eventually([&] { return test::Connected(host) == 1; }));
    // Once the first session is removed, the client refused earlier can join, so the refusal left
    // nothing behind that blocks the name.
    EXPECT_TRUE(room.Join(*again));
    EXPECT_TRUE(Eventually([&] { return test::Connected(host) == 2; }));
}

TEST_F(Session, AWrongSecretKeyIsRefused) {
    auto taro = room.Friend("taro");
    host.addressBook.book.Entry(0).SetSecretKey(test::KeyOf("badkey!!"));
    // A wrong key passes its check byte by chance once in 256 tries.
    bool refused = false;
    // Up to four attempts are made. A wrong key that slips through is disconnected before the next
    // try, so all four pass only about once in 256 to the fourth power.
    for (int attempt = 0; attempt < 4 && !refused; ++attempt) {
        refused = !room.Join(*taro);
        if (!refused) taro->client->DisconnectFromServer();
    }
    EXPECT_TRUE(refused);
    // A wrong key passes its check byte about once in 256; the key confirmation refuses it then.
    EXPECT_TRUE(Eventually([&] {
        return HasLine(host, Text("　system : とあるクライアントから接続要求がありましたが認証に失敗したため接続を拒否しました \r\n")) ||
               HasLine(host, Text("認証エラー：相互に生成した生成鍵の構造が論理的に近く、鍵として利用できないため接続しませんでした。\r\n"));
    }));
}

TEST_F(TwoFriends, ALeavingClientIsAnnouncedToEveryone) {
    EXPECT_EQ(taro->client->DisconnectFromServer(), Client::DisconnectOutcome::Disconnected);
    // A second disconnect on the same client reports NoSession instead of disconnecting again.
    EXPECT_EQ(taro->client->DisconnectFromServer(), Client::DisconnectOutcome::NoSession);
    EXPECT_TRUE(HasLine(taro->state(), Text("\r\n******　切断されました。 ******\r\n\r\n")));
    EXPECT_TRUE(Eventually([&] { return HasLine(jiro->state(), Leave("taro")) && HasLine(host, Leave("taro")); }));
    // Once taro is gone, jiro moves up to index 1 and index 2 becomes empty.
    EXPECT_TRUE(Eventually([&] { return Participants(jiro->state())[2].empty() && Participants(jiro->state())[1] == "jiro"; }));
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(TwoFriends, ADroppedConnectionIsReportedOnTheServerOnly) {
    // Destroying the client drops the connection without a leave request. The server then reports
    // a missing answer, and the others see the list shrink but never receive a leave notice.
    taro->client.reset();  // gone without a leave request
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Text("　system エラー code 53 - 1: %s からの応答がありません。接続を解除します \r\n", {"taro"})); }));
    EXPECT_TRUE(Eventually([&] { return Participants(jiro->state())[1] == "jiro"; }));
    EXPECT_FALSE(HasLine(jiro->state(), Leave("taro")));
    EXPECT_EQ(test::Connected(host), 1);
}

TEST_F(TwoFriends, TheServerRemovesOneClientOrAll) {
    // The removal here takes a book entry found by name, while other tests use room.EntryOf.
    room.server->DisconnectClient(host.addressBook.book.Find("taro"));
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Text("\r\n******　切断しました。 ******\r\n")); }));
    const std::string ended = Text("\r\n******　サーバにより切断されました。 ******\r\n\r\n");
    ASSERT_TRUE(Eventually([&] { return HasLine(taro->state(), ended); }));
    const auto seen = taro->state().messages.Snapshot();
    const auto notice = std::find(seen.begin(), seen.end(), Text("\r\n******　サーバからあなたに切断要求があったため切断します。 ******\r\n"));
    // The server's disconnect-request notice must be followed immediately by the disconnected line
    // in taro's log, with nothing in between.
    ASSERT_LT(notice + 1, seen.end());
    EXPECT_EQ(*(notice + 1), ended);
    EXPECT_TRUE(Eventually([&] { return Participants(jiro->state())[1] == "jiro" && Participants(jiro->state())[2].empty(); }));
    // A removal by the server must not also be reported as a connection with no answer.
    EXPECT_FALSE(HasLine(host, Text("　system エラー code 53 - 1: %s からの応答がありません。接続を解除します \r\n", {"taro"})));
    EXPECT_EQ(test::Connected(host), 1);

    // -1 asks for every client to be removed. The join of jiro afterwards shows the server still
    // accepts connections.
    room.server->DisconnectClient(-1);
    EXPECT_TRUE(Eventually([&] { return HasLine(host, Text("\r\n******　全クライアントへの切断処理が完了しました。 ******\r\n\r\n")); }));
    EXPECT_TRUE(Eventually([&] { return HasLine(jiro->state(), Text("\r\n******　切断されました。 ******\r\n\r\n")); }));
    EXPECT_EQ(test::Connected(host), 0);

    ASSERT_TRUE(room.Join(*jiro)) << "the server goes on listening";
    EXPECT_TRUE(Eventually([&] { return test::Connected(host) == 1; }));
}

TEST_F(Session, TwelveFriendsFillTheRoom) {
    room.host.Set(field::maxClients, 12);
    std::vector<std::unique_ptr<ClientSide>> friends;
    for (int i = 0; i < 12; ++i) {
        friends.push_back(room.Friend("f" + std::to_string(10 + i)));  // no name inside another
        ASSERT_TRUE(room.Join(*friends.back())) << i;
    }
    EXPECT_TRUE(Eventually([&] { return test::Connected(host) == 12; }));
    // Twelve friends fill indices 1 to 12 after the host at 0, so the last one, f21 (10 + 11),
    // sits at 12.
    EXPECT_TRUE(Eventually([&] { return Participants(friends[0]->state())[12] == "f21"; }));
    auto extra = room.Friend("late");
    // With maxClients at 12 already reached, a thirteenth friend is refused with the full-room
    // notice.
    EXPECT_FALSE(room.Join(*extra));
    EXPECT_TRUE(HasLine(extra->state(), Text("\r\n******　接続数が最大数に達しているため接続できません ******\r\n")));
}

TEST(ClientSession, NothingListeningGivesOnlyTheBox) {
    test::ClientSide taro("taro", "taro-key");
    // serverEntry points at the host's entry so the client has keys to use, but nothing listens on
    // the reserved port.
    taro.state().login.serverEntry = taro.peer.AddFriend("hana", "hana-key");
    const test::ReservedPort nothingListens;
    taro.state().port = nothingListens.Port();
    EXPECT_FALSE(taro.client->ConnectToServer("127.0.0.1"));
    // A failed connection shows exactly one box and writes nothing to the message log.
    ASSERT_EQ(taro.peer.ui.Boxes().size(), 1u);
    EXPECT_EQ(taro.peer.ui.Boxes()[0].text, Text("接続先が見つかりません"));
    EXPECT_EQ(taro.peer.ui.Boxes()[0].caption, Text("接続エラー"));
    EXPECT_EQ(taro.state().messages.Count(), 0u);
}

}  // namespace
}  // namespace orvel
