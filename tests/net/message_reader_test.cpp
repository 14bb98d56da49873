#include "net/message_reader.h"

#include <gtest/gtest.h>

#include <thread>

#include "socket_pair.h"

namespace orvel {
namespace {

using namespace std::string_literals;

class MessageReaderTest : public testing::Test {
protected:
    test::SocketPair pair;
    SocketSource source{pair.near};
    MessageReader reader{source};
    std::string message;

    static MessageReader::Deadline Soon() { return std::chrono::steady_clock::now() + Millis(2000); }
};

TEST_F(MessageReaderTest, MergedMessagesComeApart) {
    pair.Send("1\0\0"s + "d\x41\x42\0"s + "u\x43\0"s + "s\0\0"s);
    const std::string expected[] = {"1\0\0"s, "d\x41\x42\0"s, "u\x43\0"s, "s\0\0"s};
    for (const std::string& e : expected) {
        ASSERT_EQ(reader.Session(message), ReadStatus::Message);
        EXPECT_EQ(message, e);
    }
}

TEST_F(MessageReaderTest, AMessageSentByteByByteReadsWhole) {
    const std::string chat = "d" + std::string(200, 'q') + "\0"s;
    std::thread sender([&] {
        for (char c : chat) pair.Send(std::string(1, c));
    });
    ASSERT_EQ(reader.Session(message), ReadStatus::Message);
    EXPECT_EQ(message, chat);
    sender.join();
}

TEST_F(MessageReaderTest, AdmissionReadsTakeFixedSizesWhereTheProtocolHasThem) {
    // A client sends its challenge answer and the 14-byte key confirmation back to back; the
    // confirmation may hold zeros anywhere.
    const std::string confirmation = "\x05\x06\0\x07\0\0\0\0\0\0\0\0\0\0"s;
    pair.Send("1\0\0"s + confirmation + "1\0\0"s);
    ASSERT_EQ(reader.Reply(message, Soon()), ReadStatus::Message);
    EXPECT_EQ(message, "1\0\0"s);
    ASSERT_EQ(reader.KeyConfirmation(message, Soon()), ReadStatus::Message);
    EXPECT_EQ(message, confirmation);
    ASSERT_EQ(reader.Reply(message, Soon()), ReadStatus::Message);
    EXPECT_EQ(message, "1\0\0"s);
}

TEST_F(MessageReaderTest, ALoginRequestWithZerosInItsShuffledBytesReadsWhole) {
    // The shuffle can move the terminator of a short name into the first 11 bytes.
    const std::string request = "k\x11\0\x13\x14\x15\x16\x17\x18\x19\x1A" "bob\0"s;
    pair.Send(request + "leftover");
    ASSERT_EQ(reader.LoginRequest(message, Soon()), ReadStatus::Message);
    EXPECT_EQ(message, request);
}

TEST_F(MessageReaderTest, AShortLoginRequestEndsWhenTheSenderPauses) {
    for (const std::string& request : {"k\x11\x12\0\x14\x15\x16\x17\x18\x19"s, "k\x11\x12\x13\x14\x15\x16\x17\x18\x19\0"s}) {
        pair.Send(request);
        ASSERT_EQ(reader.LoginRequest(message, Soon(), Millis(50)), ReadStatus::Message);
        EXPECT_EQ(message, request);
    }
}

TEST_F(MessageReaderTest, AGuestRequestEndsAtItsFirstZero) {
    pair.Send("gname\npass\nkey\0"s + "1\0\0"s);
    ASSERT_EQ(reader.LoginRequest(message, Soon()), ReadStatus::Message);
    EXPECT_EQ(message, "gname\npass\nkey\0"s);
}

TEST_F(MessageReaderTest, MoreThan256BytesWithoutATerminatorIsABrokenConnection) {
    pair.Send("d" + std::string(300, 'z'));
    EXPECT_EQ(reader.Session(message), ReadStatus::Broken);
    test::SocketPair other;
    SocketSource source2(other.near);
    MessageReader login(source2);
    other.Send("k" + std::string(300, 'z'));
    EXPECT_EQ(login.LoginRequest(message, Soon()), ReadStatus::Broken);
}

TEST_F(MessageReaderTest, ZeroPaddingBetweenSessionMessagesIsSkipped) {
    pair.Send("\0\0\0r\0\0"s);
    ASSERT_EQ(reader.Session(message), ReadStatus::Message);
    EXPECT_EQ(message, "r\0\0"s);
}

TEST_F(MessageReaderTest, CloseAndSilenceAreReported) {
    EXPECT_EQ(reader.Reply(message, std::chrono::steady_clock::now() + Millis(30)), ReadStatus::TimedOut);
    pair.Send("1\0");
    pair.far.Close();
    EXPECT_EQ(reader.Reply(message, Soon()), ReadStatus::Closed) << "two bytes of three, then the end";
    EXPECT_EQ(reader.Session(message), ReadStatus::Closed);
}

}  // namespace
}  // namespace orvel
