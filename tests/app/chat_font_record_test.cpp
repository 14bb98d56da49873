/*
 * Checks the chat font record codec against hand-built byte records. Each known record must encode
 * to exactly its bytes and decode back to the same fields, and the default record must equal the
 * first one. Further cases cover a face one byte too long, records shorter than the full size, and
 * the fixed-pitch test on the pitch byte.
 */
#include "app/chat_font_record.h"

#include <gtest/gtest.h>

#include "store/cp932.h"

namespace orvel::app {
namespace {

// "3c 00 ..." into bytes; spaces are for reading.
std::string FromHex(std::string_view hex) {
    // Reads two hex digits at a time and skips spaces, so the digits must come in whole pairs.
    std::string bytes;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// The 26 bytes before the face, then the face and zeros up to 60.
std::string Record(std::string_view headerHex, const std::string& face) {
    std::string record = FromHex(headerHex) + face;
    // Pads with zeros to ChatFontRecordSize; resize would also cut anything longer.
    record.resize(ChatFontRecordSize, '\0');
    return record;
}

struct KnownRecord {
    const char* what;
    ChatFontRecord font;
    const char* headerHex;  // size, mask, effects, twips, offset, colour, charset, pitch
};

// The 31-character face is the longest that fits; the test below shows that 32 characters do not.
const KnownRecord KnownRecords[] = {
    {"the default", {Cp932Text("ＭＳ ゴシック"), 180, 0, 0, ShiftJisCharset, 0},
     "3c000000 0f0000e8 00000000 b4000000 00000000 00000000 80 00"},
    {"bold italic red", {"Noto Sans CJK JP", 240, BoldEffect | ItalicEffect, 0x000000FF, ShiftJisCharset, 0},
     "3c000000 0f0000e8 03000000 f0000000 00000000 ff000000 80 00"},
    {"fixed pitch, every effect, orange", {"IPAGothic", 200, 0xF, 0x00FF8000, ShiftJisCharset, FixedPitchModern},
     "3c000000 0f0000e8 0f000000 c8000000 00000000 0080ff00 80 31"},
    {"a face that just fits", {std::string(31, 'F'), 1, 0, 0x00030201, 0, 0},
     "3c000000 0f0000e8 00000000 01000000 00000000 01020300 00 00"},
    {"a height below zero", {"x", -1, 0, 0, ShiftJisCharset, 0},
     "3c000000 0f0000e8 00000000 ffffffff 00000000 00000000 80 00"},
};

// Compares the six fields one at a time, so a failure names the field that differs.
void ExpectSame(const ChatFontRecord& actual, const ChatFontRecord& expected) {
    EXPECT_EQ(actual.face, expected.face);
    EXPECT_EQ(actual.twips, expected.twips);
    EXPECT_EQ(actual.effects, expected.effects);
    EXPECT_EQ(actual.colour, expected.colour);
    EXPECT_EQ(actual.charset, expected.charset);
    EXPECT_EQ(actual.pitch, expected.pitch);
}

TEST(ChatFontRecordTest, EncodesKnownRecords) {
    for (const KnownRecord& known : KnownRecords) {
        SCOPED_TRACE(known.what);
        EXPECT_EQ(EncodeChatFont(known.font), Record(known.headerHex, known.font.face));
    }
}

TEST(ChatFontRecordTest, DecodesKnownRecords) {
    for (const KnownRecord& known : KnownRecords) {
        SCOPED_TRACE(known.what);
        ExpectSame(DecodeChatFont(Record(known.headerHex, known.font.face)), known.font);
    }
}

TEST(ChatFontRecordTest, DefaultIsTheFirstKnownRecord) {
    EXPECT_EQ(DefaultChatFontRecord(), Record(KnownRecords[0].headerHex, KnownRecords[0].font.face));
}

TEST(ChatFontRecordTest, AFaceTooLongForTheFieldIsLeftOut) {
    // A 32-byte face is dropped whole rather than cut, leaving the default record's header and
    // zeros where the face would be.
    const std::string record = EncodeChatFont({std::string(32, 'F'), 180, 0, 0, ShiftJisCharset, 0});
    EXPECT_EQ(record, Record("3c000000 0f0000e8 00000000 b4000000 00000000 00000000 80 00", ""));
}

TEST(ChatFontRecordTest, ShortRecordsReadAsZeroFilled) {
    struct Row {
        const char* what;
        std::string record;
        ChatFontRecord expected;
    };
    // Decoding does not need a full record: fields past the end read as zero, and a cut-off face
    // is taken as far as it goes.
    const Row rows[] = {
        {"empty", "", {"", 0, 0, 0, 0, 0}},
        {"up to the height", FromHex("3c000000 0f0000e8 03000000 f0000000"), {"", 240, 3, 0, 0, 0}},
        {"a face cut short", FromHex("3c000000 0f0000e8 00000000 b4000000 00000000 ff000000 80 01") + "Mono",
         {"Mono", 180, 0, 0xFF, ShiftJisCharset, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ExpectSame(DecodeChatFont(row.record), row.expected);
    }
}

// Only the low two bits decide: 0x31 counts as fixed like 0x01, while 0x02 and 0x03 do not.
TEST(ChatFontRecordTest, FixedPitchIsTheLowTwoBits) {
    struct Row {
        std::uint8_t pitch;
        bool fixed;
    };
    const Row rows[] = {{0x00, false}, {0x01, true}, {0x02, false}, {0x03, false}, {0x31, true}, {0x30, false}};
    for (const Row& row : rows) EXPECT_EQ(IsFixedPitch(row.pitch), row.fixed) << int(row.pitch);
}

}  // namespace
}  // namespace orvel::app
