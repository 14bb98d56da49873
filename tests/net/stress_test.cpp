/*
 * Runs many threads against one room at once. Eight stable clients and the host each send 40
 * numbered lines. Another thread has three visitors join and end their sessions in every way, and
 * a dialog thread keeps rewriting two settings until the senders finish. Afterwards each stable
 * line must be held exactly once by the host and by every stable member, and the count and lists
 * must settle to the stable eight.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "room.h"

namespace orvel {
namespace {

using test::ClientSide;
using test::CountLines;
using test::Eventually;

// Stable members chat while others come and go in every way a session can end, and the server
// user saves settings meanwhile as a settings dialog does. Afterwards every stable member and the
// server hold each stable line exactly once, and the room's count and lists agree.
TEST(Stress, ChattingWhileOthersJoinLeaveDropAndAreRemoved) {
    test::Room room;
    OrvelState& host = room.host.state;
    // A limit of 12 leaves room for the eight stable members and all three visitors at once, 11 in
    // all.
    room.host.Set(field::maxClients, 12);
    constexpr int StableCount = 8;
    constexpr int LinesEach = 40;

    std::vector<std::unique_ptr<ClientSide>> stable;
    for (int i = 0; i < StableCount; ++i) {
        stable.push_back(room.Friend("s" + std::to_string(10 + i)));
        ASSERT_TRUE(room.Join(*stable.back()));
    }
    auto lineOf = [](const std::string& who, int k) { return who + " > line " + std::to_string(k); };

    std::vector<std::thread> senders;
    for (int i = 0; i < StableCount; ++i) {
        senders.emplace_back([&, i] {
            const std::string who = "s" + std::to_string(10 + i);
            for (int k = 0; k < LinesEach; ++k) stable[static_cast<std::size_t>(i)]->client->SendLine(lineOf(who, k));
        });
    }
    senders.emplace_back([&] {
        for (int k = 0; k < LinesEach; ++k) room.server->SendLine(lineOf("hana", k));
    });
    senders.emplace_back([&] {
        for (int round = 0; round < 3; ++round) {
            for (int c = 0; c < 3; ++c) {
                const std::string name = "c" + std::to_string(20 + c);
                auto visitor = room.Friend(name);
                // A refused join skips that visitor for the round, so it sends no hello then.
                if (!room.Join(*visitor)) continue;
                visitor->client->SendLine(name + " > hello");
                // (c + round) % 3 chooses the ending, so over the three rounds each visitor
                // leaves, is dropped and is removed once. For example, c 1 in round 2 gives 0, a
                // leave.
                switch ((c + round) % 3) {
                    case 0: visitor->client->DisconnectFromServer(); break;
                    case 1: visitor->client.reset(); break;
                    default: room.server->DisconnectClient(room.EntryOf(name)); break;
                }
            }
        }
    });
    // The dialog thread stops only after every sender has joined, so settings keep changing for
    // the whole time the chat runs.
    std::atomic<bool> chatting{true};
    std::thread dialog([&] {
        for (int k = 0; chatting; ++k) {
            room.host.Set(field::arrivalMessage, k % 2 ? "welcome" : "hello");
            room.host.Set(field::logResendCount, static_cast<std::uint32_t>(k % 3));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (std::thread& t : senders) t.join();
    chatting = false;
    dialog.join();

    std::vector<std::string> expected;
    for (int i = 0; i < StableCount; ++i)
        for (int k = 0; k < LinesEach; ++k) expected.push_back(lineOf("s" + std::to_string(10 + i), k));
    for (int k = 0; k < LinesEach; ++k) expected.push_back(lineOf("hana", k));

    // Exactly one copy is required, not at least one, so a doubled relay fails as surely as a lost
    // one.
    auto holdsAll = [&](OrvelState& state) {
        for (const std::string& line : expected)
            if (CountLines(state, line) != 1) return false;
        return true;
    };
    EXPECT_TRUE(Eventually([&] { return holdsAll(host); })) << "the server lost or doubled a line";
    for (auto& member : stable) EXPECT_TRUE(Eventually([&] { return holdsAll(member->state()); })) << "a member lost or doubled a line";

    EXPECT_TRUE(Eventually([&] { return test::Connected(host) == StableCount; }));
    EXPECT_TRUE(Eventually([&] {
        for (auto& member : stable)
            if (test::Participants(member->state()) != test::Participants(host)) return false;
        return true;
    })) << "a member's list differs from the server's";
    for (const auto& visitor : {"c20", "c21", "c22"}) {
        const std::string hello = std::string(visitor) + " > hello";
        // Each visitor says hello once per visit over three visits, so at most three lines. Fewer
        // are allowed, because a join can be refused.
        EXPECT_LE(CountLines(host, hello), 3) << "one per visit at most";
    }
}

}  // namespace
}  // namespace orvel
