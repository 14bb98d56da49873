/*
 * Tests `MessageReader`, which gathers bytes from `Append` and cuts them into messages with
 * `Next`. The `Expect` value tells `Next` which shapes to look for. `Next` returns `Message`,
 * `NeedMore` until a whole message has come, or `Broken`, and bytes past a message stay for the
 * next call. During admission some kinds are read at fixed sizes whatever zeros they hold. A login
 * request too short to finish can be taken with `TakePausedLoginRequest` when the sender pauses.
 */
#include "net/message_reader.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::string_literals;

struct MessageReaderTest : testing::Test {
    MessageReader reader;
    std::string message;

    // Every message that `expect` finds in what has come so far.
    std::vector<std::string> All(Expect expect) {
        std::vector<std::string> found;
        while (reader.Next(expect, message) == ReadStatus::Message) found.push_back(message);
        return found;
    }
};

TEST_F(MessageReaderTest, MergedMessagesComeApart) {
    reader.Append("1\0\0"s + "d\x41\x42\0"s + "u\x43\0"s + "s\0\0"s);
    // The expected pieces show "1" and "s" messages keeping two trailing zeros, while "d" and "u"
    // messages end at their first zero.
    EXPECT_EQ(All(Expect::Session), (std::vector{"1\0\0"s, "d\x41\x42\0"s, "u\x43\0"s, "s\0\0"s}));
}

TEST_F(MessageReaderTest, AMessageArrivingByteByByteReadsWhole) {
    const std::string chat = "d" + std::string(200, 'q') + "\0"s;
    // The message is 202 bytes; each of the first 201 leaves it incomplete.
    for (std::size_t i = 0; i + 1 < chat.size(); ++i) {
        reader.Append(chat.substr(i, 1));
        ASSERT_EQ(reader.Next(Expect::Session, message), ReadStatus::NeedMore) << i;
    }
    reader.Append(chat.substr(chat.size() - 1));
    ASSERT_EQ(reader.Next(Expect::Session, message), ReadStatus::Message);
    EXPECT_EQ(message, chat);
}

TEST_F(MessageReaderTest, AdmissionReadsTakeFixedSizesWhereTheProtocolHasThem) {
    // A client sends its challenge answer and the 14-byte key confirmation back to back; the
    // confirmation may hold zeros anywhere.
    const std::string confirmation = "\x05\x06\0\x07\0\0\0\0\0\0\0\0\0\0"s;
    reader.Append("1\0\0"s + confirmation + "1\0"s);
    // `Expect::Reply` takes exactly three bytes, so the confirmation right behind it is left
    // untouched.
    ASSERT_EQ(reader.Next(Expect::Reply, message), ReadStatus::Message);
    EXPECT_EQ(message, "1\0\0"s);
    ASSERT_EQ(reader.Next(Expect::KeyConfirmation, message), ReadStatus::Message);
    EXPECT_EQ(message, confirmation);
    // Only "1\0" of the next reply has come, two bytes of three.
    EXPECT_EQ(reader.Next(Expect::Reply, message), ReadStatus::NeedMore) << "two bytes of three";
    reader.Append("\0"s);
    ASSERT_EQ(reader.Next(Expect::Reply, message), ReadStatus::Message);
}

TEST_F(MessageReaderTest, ALoginRequestWithZerosInItsShuffledBytesReadsWhole) {
    // The shuffle can move the terminator of a short name into the first 11 bytes.
    const std::string request = "k\x11\0\x13\x14\x15\x16\x17\x18\x19\x1A" "bob\0"s;
    reader.Append(request + "leftover");
    // "leftover" stays in the reader for a later call.
    ASSERT_EQ(reader.Next(Expect::LoginRequest, message), ReadStatus::Message);
    EXPECT_EQ(message, request);
}

TEST_F(MessageReaderTest, AShortLoginRequestIsTakenWhenTheSenderPauses) {
    // The first request is 10 bytes with a zero inside, the second 11 bytes ending in zero;
    // neither has a terminator after byte 11.
    for (const std::string& request : {"k\x11\x12\0\x14\x15\x16\x17\x18\x19"s, "k\x11\x12\x13\x14\x15\x16\x17\x18\x19\0"s}) {
        reader.Append(request);
        ASSERT_EQ(reader.Next(Expect::LoginRequest, message), ReadStatus::NeedMore);
        // Taking the request must also consume its bytes, or the second round would read the first
        // round's bytes too.
        ASSERT_TRUE(reader.TakePausedLoginRequest(message));
        EXPECT_EQ(message, request);
    }
    reader.Append("gname\n");
    EXPECT_FALSE(reader.TakePausedLoginRequest(message)) << "only a normal login request can be that short";
}

TEST_F(MessageReaderTest, AGuestRequestEndsAtItsFirstZero) {
    // The "1\0\0" after the guest request stays behind for the next read.
    reader.Append("gname\npass\nkey\0"s + "1\0\0"s);
    ASSERT_EQ(reader.Next(Expect::LoginRequest, message), ReadStatus::Message);
    EXPECT_EQ(message, "gname\npass\nkey\0"s);
}

TEST_F(MessageReaderTest, MoreThan256BytesWithoutATerminatorIsABrokenConnection) {
    for (const auto& [expect, start] : {std::pair{Expect::Session, "d"}, {Expect::LoginRequest, "k"}, {Expect::Text, "u"}}) {
        // A fresh reader for each case, so no earlier bytes mix in.
        MessageReader fresh;
        // 301 bytes with no terminator are beyond the 256-byte limit for each of the three kinds.
        fresh.Append(start + std::string(300, 'z'));
        EXPECT_EQ(fresh.Next(expect, message), ReadStatus::Broken) << start;
    }
}

TEST_F(MessageReaderTest, ZeroPaddingBetweenSessionMessagesIsSkipped) {
    // The three leading zeros are skipped and the reply after them is read whole.
    reader.Append("\0\0\0r\0\0"s);
    ASSERT_EQ(reader.Next(Expect::Session, message), ReadStatus::Message);
    EXPECT_EQ(message, "r\0\0"s);
}

}  // namespace
}  // namespace orvel
