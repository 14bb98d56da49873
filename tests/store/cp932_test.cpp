/*
 * Checks conversion between UTF-8 and cp932 and checks TextUpTo, which reads a field up to a
 * terminator or a byte limit.
 */
#include "store/cp932.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(Cp932, RoundTripsJapaneseAndRefusesWhatItCannotCarry) {
    const auto bytes = Utf8ToCp932("こんにちは、ＡＢＣ abc ｶﾅ");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(0, 2), "\x82\xB1");
    EXPECT_EQ(Cp932ToUtf8(*bytes), "こんにちは、ＡＢＣ abc ｶﾅ");

    std::string why;
    // A character cp932 lacks makes the conversion fail, and the reason names that character.
    // Bytes that are not UTF-8 fail with a reason that mentions UTF-8.
    EXPECT_FALSE(Utf8ToCp932("ok 😀", &why).has_value());
    EXPECT_NE(why.find("😀"), std::string::npos);
    EXPECT_FALSE(Utf8ToCp932("\xFF\xFE", &why).has_value());
    EXPECT_NE(why.find("UTF-8"), std::string::npos);
}

TEST(Cp932, CarriesTheCharactersThatOnlyCp932Has) {
    // The wave dash and the circled digits differ between cp932 and plain Shift-JIS.
    EXPECT_EQ(Utf8ToCp932("～①"), std::optional<std::string>("\x81\x60\x87\x40"));
}

TEST(Cp932, DisplaysBrokenBytesAsReplacementCharacters) {
    // A lead byte cut off at the end and the lone byte 0xA0 each become U+FFFD, and the bytes
    // around them are kept.
    EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
    EXPECT_EQ(Cp932ToUtf8("\xA0z"), "\xEF\xBF\xBDz");
}

TEST(TextUpTo, StopsAtTheTerminatorOrTheLimit) {
    EXPECT_EQ(TextUpTo(std::string_view("abc\0def", 7), 10), "abc");
    EXPECT_EQ(TextUpTo("abcdef", 4), "abcd");
}

}  // namespace
}  // namespace orvel
