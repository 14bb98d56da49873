/*
 * Tests `MessageBuffer`, which numbers appended lines over the whole run and, once full, hands its
 * oldest lines to a keeper callback before dropping them. Dropped lines read as empty text.
 * Readers must not wait while the keeper runs, and overlong lines are cut without splitting a
 * two-byte character.
 */
#include "net/message_buffer.h"

#include <gtest/gtest.h>

#include <future>

namespace orvel {
namespace {

TEST(MessageBuffer, TheOldestLinesMakeRoomAndGoToTheirKeeperFirst) {
    MessageBuffer buffer;
    std::vector<std::string> kept;
    buffer.KeepOldestWith([&](const std::vector<std::string>& oldest) { kept.insert(kept.end(), oldest.begin(), oldest.end()); });
    // One line over `MessageBufferLines` forces the buffer to make room once.
    const std::uint32_t total = MessageBufferLines + 1;
    for (std::uint32_t i = 0; i < total; ++i) buffer.Append(std::to_string(i));

    EXPECT_EQ(buffer.Count(), total) << "lines are numbered for the whole run";
    EXPECT_EQ(buffer.First(), MessageBufferRoom);
    ASSERT_EQ(kept.size(), MessageBufferRoom);
    EXPECT_EQ(kept.front(), "0");
    EXPECT_EQ(kept.back(), std::to_string(MessageBufferRoom - 1));
    // `Line` still takes the run-wide number; a dropped line gives empty text.
    EXPECT_EQ(buffer.Line(0), "") << "a line that made room";
    EXPECT_EQ(buffer.Line(MessageBufferRoom), std::to_string(MessageBufferRoom));
    EXPECT_EQ(buffer.Line(total - 1), std::to_string(total - 1));
    const auto held = buffer.Snapshot();
    ASSERT_EQ(held.size(), total - MessageBufferRoom);
    EXPECT_EQ(held.front(), std::to_string(MessageBufferRoom));
}

// The keeper writes to disk; the window and the terminal go on reading meanwhile.
TEST(MessageBuffer, ReadersDoNotWaitForTheKeeper) {
    MessageBuffer buffer;
    std::promise<void> keeperStarted, keeperMayEnd;
    std::shared_future<void> mayEnd = keeperMayEnd.get_future().share();
    buffer.KeepOldestWith([&](const std::vector<std::string>&) {
        keeperStarted.set_value();
        // The keeper blocks until the test allows it to end, holding the buffer mid-eviction.
        mayEnd.wait();
    });
    for (std::uint32_t i = 0; i < MessageBufferLines; ++i) buffer.Append(std::to_string(i));
    // The append that triggers the keeper runs on its own thread, since it does not return while
    // the keeper is blocked.
    auto appending = std::async(std::launch::async, [&] { buffer.Append("newest"); });
    keeperStarted.get_future().wait();
    // Line `MessageBufferLines` is the newest one, so it must already be stored before the keeper
    // is called.
    auto reading = std::async(std::launch::async, [&] { return buffer.Line(MessageBufferLines); });
    const bool read = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The keeper is released before any assertion, so a failure cannot leave the `async` futures'
    // destructors waiting on it forever.
    keeperMayEnd.set_value();
    appending.wait();
    ASSERT_TRUE(read) << "a reader waited for the keeper";
    EXPECT_EQ(reading.get(), "newest");
}

TEST(MessageBuffer, ALongLineIsCutAtACharacterBoundary) {
    MessageBuffer buffer;
    // The text is 245 bytes; the limit falls between the character's two bytes, so the whole
    // character goes and 243 bytes remain.
    buffer.Append(std::string(243, 'a') + "\x82\xa0");  // a two-byte character across the limit
    EXPECT_EQ(buffer.Line(0), std::string(243, 'a'));
}

}  // namespace
}  // namespace orvel
