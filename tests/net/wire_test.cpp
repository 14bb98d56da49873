/*
 * Tests the wire encoding of chat lines and user lists. MakeChatMessage seals a line with a
 * session key pair and a Shuffler, and ReadChatMessage opens it with a Shuffler built from the
 * same key. MakeUserList and ReadUserList do the same for names under the fixed UserListPair.
 * Bytes picked to seal to 0x00 or 0x20 exercise the escaping that keeps zeros out of a message
 * body. The size tests check that anything that would pass MessageLimit is cut at a character and
 * never overflows.
 */
#include "net/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "net/message_reader.h"
#include "store/cp932.h"

namespace orvel {
namespace {

// A fixed key pair, so the bytes that seal to zero or to a blank can be worked out before the
// tests run.
const SessionKeys Keys{{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, {0x9A, 0x13, 0x57, 0x24, 0x68, 0x35, 0x79, 0x46}};
// Plain bytes that come out of the seal as 0x00 and as 0x20 under Keys.
const char SealsToZero = static_cast<char>(EffectiveKeyByte(Keys.clientKey, Keys.serverKey));
const char SealsToBlank = static_cast<char>(EffectiveKeyByte(Keys.clientKey, Keys.serverKey) ^ 0x20);

std::string RoundTrip(const std::string& line) {
    // The sender and receiver Shufflers start from the same server key, so a fresh pair stays in
    // step for a single message.
    Shuffler sender(Keys.serverKey), receiver(Keys.serverKey);
    const std::string message = MakeChatMessage(line, Keys, sender);
    EXPECT_EQ(message.front(), 'd');
    EXPECT_EQ(message.back(), '\0');
    EXPECT_EQ(message.find('\0'), message.size() - 1) << "a zero inside the message would cut it short";
    EXPECT_LE(message.size(), MessageLimit);
    // A rejected message reads as a marker string, so a mismatch prints it instead of failing on
    // an empty optional.
    return ReadChatMessage(message, Keys, receiver).value_or("<rejected>");
}

TEST(ChatMessage, LinesReadBackExactly) {
    const std::string japanese = Cp932Text("たろう > こんにちは！");
    const std::string cases[] = {
        "a",
        japanese,
        std::string{'x', SealsToZero, 'y', SealsToBlank, 'z'},
        std::string{SealsToZero, SealsToBlank, SealsToZero, SealsToBlank},
        std::string{'e', 'n', 'd', SealsToZero},  // a last byte sealing to zero is kept
        std::string(243, 'L'),
        "\r\n\xE3\x80\x80****** line ******\r\n",
    };
    for (const std::string& line : cases) EXPECT_EQ(RoundTrip(line), line);
}

TEST(ChatMessage, ALineThatWouldPassTheLimitIsCutAtACharacter) {
    // Every byte escaped doubles the sealed length.
    const std::string escaped(200, SealsToZero);
    // Escaping doubles each of the 200 bytes, which goes past the limit, so the line read back
    // must be a strict prefix of the original.
    const std::string read = RoundTrip(escaped);
    EXPECT_LT(read.size(), escaped.size());
    EXPECT_EQ(read, escaped.substr(0, read.size()));

    std::string wide;
    // 121 two-byte characters take 242 bytes, followed by 30 blanks that each escape to two. The
    // test expects the cut to leave an even length, so no character is halved.
    for (int i = 0; i < 121; ++i) wide += Cp932Text("あ");
    wide += std::string(30, SealsToBlank);
    const std::string cut = RoundTrip(wide);
    EXPECT_EQ(cut, wide.substr(0, cut.size()));
    EXPECT_EQ(cut.size() % 2, 0u) << "a double-byte character was split";
}

TEST(ChatMessage, OtherKindsAreNotChat) {
    Shuffler shuffler(Keys.serverKey);
    // A "u" message isn't chat and an empty string is rejected, while a bare "d" with its
    // terminator reads as an empty line, not as a rejection.
    EXPECT_FALSE(ReadChatMessage(std::string("u\x41\0", 3), Keys, shuffler).has_value());
    EXPECT_FALSE(ReadChatMessage("", Keys, shuffler).has_value());
    EXPECT_EQ(ReadChatMessage(std::string("d\0", 2), Keys, shuffler), "");
}

TEST(ControlMessage, IsTheLetterAndTwoZeros) { EXPECT_EQ(ControlMessage('x'), std::string("x\0\0", 3)); }

// The byte that seals to zero under the fixed user-list pair, used to force escapes inside names.
std::string UserListKeyByte() {
    return std::string(1, static_cast<char>(EffectiveKeyByte(UserListPair.first, UserListPair.second)));
}

TEST(UserList, NamesReadBackInOrderIncludingEscapedOnes) {
    const std::string k = UserListKeyByte();
    // The names hold that byte inside a name, and its 0x20 partner alone, just as the chat cases
    // do.
    const std::vector<std::string> names{Cp932Text("サーバ"), "x" + k + "y", std::string(1, k[0] ^ 0x20), "guest"};
    const std::string message = MakeUserList(names);
    EXPECT_EQ(message.find('\0'), message.size() - 1);
    ParticipantNames read;
    ASSERT_TRUE(ReadUserList(message, read));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read[i], names[i]);
    // The slot after the last name is empty, which marks where the list ends.
    EXPECT_EQ(read[names.size()], "");
}

TEST(UserList, AServerAloneListsOnlyItself) {
    ParticipantNames read;
    // A stale name at index 3 must be cleared, so reading overwrites the whole array and not just
    // the slots it fills.
    read[3] = "stale";
    ASSERT_TRUE(ReadUserList(MakeUserList({"host"}), read));
    EXPECT_EQ(read[0], "host");
    EXPECT_EQ(read[1], "");
    EXPECT_EQ(read[3], "");
}

TEST(UserList, TooManyOrTooLongNamesAreCutNeverOverflow) {
    // A hostile list: 20 names and one of 60 bytes, sealed as a peer would.
    std::string plain;
    // Twenty names, the second one 60 bytes long. Reading cuts the long name to 40 bytes and still
    // puts n12 at index 12.
    for (int i = 0; i < 20; ++i) plain += (i == 1 ? std::string(60, 'L') : "n" + std::to_string(i)) + "\n";
    std::string message = "u" + SealText(plain, UserListPair.first, UserListPair.second);
    message += '\0';
    ParticipantNames read;
    ASSERT_TRUE(ReadUserList(message, read));
    EXPECT_EQ(read[0], "n0");
    EXPECT_EQ(read[1], std::string(40, 'L'));
    EXPECT_EQ(read[12], "n12");

    ParticipantNames untouched;
    untouched[0] = "kept";
    // A chat message isn't a list, so reading returns false and leaves the array's contents as
    // they were.
    EXPECT_FALSE(ReadUserList(std::string("d\0", 2), untouched));
    EXPECT_EQ(untouched[0], "kept");
}

TEST(UserList, AListThatWouldPassTheLimitLeavesOutTheLastNames) {
    std::vector<std::string> names;
    // Thirteen names of 40 bytes each go past MessageLimit, so only a leading run is sent and
    // every slot after it reads as empty.
    for (int i = 0; i < 13; ++i) names.push_back(std::string(40, static_cast<char>('a' + i)));
    const std::string message = MakeUserList(names);
    EXPECT_LE(message.size(), MessageLimit);
    ParticipantNames read;
    ASSERT_TRUE(ReadUserList(message, read));
    // The number of names listed, counted up to the first empty slot.
    const auto listed = static_cast<std::size_t>(std::find(read.begin(), read.end(), "") - read.begin());
    EXPECT_GT(listed, 0u);
    EXPECT_LT(listed, names.size());
    for (std::size_t i = 0; i < listed; ++i) EXPECT_EQ(read[i], names[i]) << i;
    for (std::size_t i = listed; i < read.size(); ++i) EXPECT_EQ(read[i], "") << i;
}

TEST(Cp932Prefix, NeverSplitsADoubleByteCharacter) {
    const std::string text = "a" + Cp932Text("あい");  // 1 + 2 + 2 bytes
    // "a" followed by two 2-byte characters: a limit of 5 takes all 5 bytes, 4 stops at 3 rather
    // than split the second character, and 2 stops at 1 before the first.
    EXPECT_EQ(Cp932Prefix(text, 5), 5u);
    EXPECT_EQ(Cp932Prefix(text, 4), 3u);
    EXPECT_EQ(Cp932Prefix(text, 2), 1u);
    EXPECT_EQ(Cp932Prefix(Cp932Text("ｶﾅ"), 1), 1u) << "half-width katakana is one byte";
}

}  // namespace
}  // namespace orvel
