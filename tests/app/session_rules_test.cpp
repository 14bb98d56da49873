/*
 * Tests the app layer's session rules with table-driven cases. The cases cover which buttons a
 * mode and connection count enable, the CP932 host-information and clock captions, matching a
 * disconnect request to an address book entry, parsing the single command-line argument, and
 * appending a phrase under a byte limit. Each table row runs under SCOPED_TRACE so a failure names
 * its row. Expected texts go through Cp932Text, so every comparison is on CP932 bytes rather than
 * on the UTF-8 source text.
 */
#include "app/session_rules.h"

#include <gtest/gtest.h>

#include "calendar.h"
#include "store/cp932.h"

namespace orvel::app {
namespace {

TEST(SessionRulesTest, ButtonsFollowModeAndConnections) {
    struct Row {
        bool server;
        int connected;
        ButtonStates expected;
    };
    // Server mode with no connections leaves every button off, while client mode with none turns
    // exactly one on. With a connection, both modes enable the same first and third buttons.
    const Row rows[] = {
        {true, 2, {true, false, true, true}},
        {true, 0, {false, false, false, false}},
        {false, 1, {true, false, true, false}},
        {false, 0, {false, true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "server " << row.server << ", connected " << row.connected);
        const ButtonStates s = SessionButtons(row.server, row.connected);
        EXPECT_EQ(s.send, row.expected.send);
        EXPECT_EQ(s.connect, row.expected.connect);
        EXPECT_EQ(s.disconnect, row.expected.disconnect);
        EXPECT_EQ(s.removeOne, row.expected.removeOne);
    }
}

TEST(SessionRulesTest, HostInformationFigures) {
    struct Row {
        std::uint32_t lines;
        const char* remaining;
    };
    // The remaining capacity is printed with three decimals. Client mode prints no address or
    // client-count line, unlike the server-mode text below.
    const Row rows[] = {{0, "100.000"}, {1, "99.986"}, {6997, "0.043"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        EXPECT_EQ(HostInformation(false, {}, 0, row.lines),
                  Cp932Text(std::string("クライアントモードで起動しています。\r\n\r\n残りバッファ容量：") + row.remaining +
                            "％\r\n"));
    }
}

TEST(SessionRulesTest, HostInformationInServerMode) {
    // The address text arrives already formatted, and HostInformation inserts it unchanged between
    // the fixed sentences.
    const std::string addresses = Cp932Text("\r\n【 192.168.0.5 】　");
    // The client count 3 is printed as a plain number, and zero used lines give exactly 100.000.
    EXPECT_EQ(HostInformation(true, addresses, 3, 0),
              Cp932Text("サーバモードで起動しています。\r\n\r\nあなたのＩＰアドレスは ") + addresses +
                  Cp932Text(" です。\r\nＩＰアドレスはクリップボードにコピーしました。\r\n接続クライアント数：3\r\n残りバッファ容量：100.000％\r\n"));
}

TEST(SessionRulesTest, ClockCaption) {
    // Hour and day are printed without padding while the minute is padded to two digits, as 9:05
    // shows.
    EXPECT_EQ(ClockCaption(test::At(2026, 12, 3, 9, 5)), Cp932Text("12 月 3日　9:05    Orvel　Ver.2.5"));
}

TEST(SessionRulesTest, DisconnectRequestFindsTheEntry) {
    struct Row {
        const char* what;
        const char* row;
        const char* handle;
        int entry;
    };
    // A row matches the first book entry whose name contains it, so "ta" hits index 0. The result
    // is -1 when the row is empty, matches nothing, or is or contains the own handle. An empty own
    // handle rules nothing out.
    const Row rows[] = {
        {"a friend", "jiro", "hana", 1},
        {"contained in an earlier name", "ta", "hana", 0},
        {"the server user's own row", "hana", "hana", -1},
        {"a friend whose name holds the own name", "hanako", "hana", -1},
        {"a guest nobody's book names", "kiku", "hana", -1},
        {"an empty row", "", "hana", -1},
        {"no own name", "jiro", "", 1},
    };
    AddressBook book;
    // Every entry gets the same key, since only the names take part in the match.
    for (const char* name : {"taro", "jiro", "hanako"}) book.Add(name, "abcdefgh");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(DisconnectRequestEntry(book, row.row, row.handle), row.entry);
    }
}

TEST(SessionRulesTest, CommandLineForms) {
    struct Row {
        const char* what;
        const char* argument;
        bool clientMode;
        const char* address;
    };
    // Any of C, c, S or s as the first letter sets startInClientMode, but only C or c take the
    // rest as the address. That address is cut to its first 15 bytes.
    const Row rows[] = {
        {"C and an address", "C192.168.1.5", true, "192.168.1.5"},
        {"c lower case", "c10.0.0.1", true, "10.0.0.1"},
        {"s alone", "s", true, ""},
        {"S with more", "Sxyz", true, ""},
        {"other letter", "x192.168.1.5", false, ""},
        {"none", "", false, ""},
        {"address cut at 15", "C123.123.123.1234567", true, "123.123.123.123"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CommandLine line = ParseCommandLine(row.argument);
        EXPECT_EQ(line.startInClientMode, row.clientMode);
        EXPECT_EQ(line.connectTo, row.address);
    }
}

TEST(SessionRulesTest, PhraseInsertionKeepsTheLimit) {
    const std::string typed(190, 'x');
    // 190 typed bytes under a limit of 200 leave room for only 10 of the 20 phrase bytes.
    EXPECT_EQ(AppendWithinLimit(typed, std::string(20, 'p'), 200), typed + std::string(10, 'p'));
    const std::string wide = Cp932Text("ああああああ");  // 12 bytes
    // Five bytes of room fit two double-byte characters (4 bytes), and the third is dropped rather
    // than split.
    EXPECT_EQ(AppendWithinLimit(std::string(195, 'x'), wide, 200), std::string(195, 'x') + Cp932Text("ああ"));
    // A text already at the limit takes nothing more.
    EXPECT_EQ(AppendWithinLimit(std::string(200, 'x'), "p", 200), std::string(200, 'x'));
}

}  // namespace
}  // namespace orvel::app
