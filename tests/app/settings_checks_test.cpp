/*
 * Tests the settings checks: the allowed range of the client count, turning an entered text into
 * an eight-byte key, and reading a key back as text. SecretKeyFrom works on CP932 bytes, so
 * full-width characters count as two bytes each.
 */
#include "app/settings_checks.h"

#include <gtest/gtest.h>

#include <limits>

#include "store/cp932.h"

namespace orvel::app {
namespace {

TEST(SettingsChecksTest, ClientCountFromOneToTwelve) {
    struct Row {
        std::uint32_t clients;
        ClientCountCheck expected;
    };
    const Row rows[] = {
        {0, ClientCountCheck::TooFew},   {1, ClientCountCheck::Fits},
        {12, ClientCountCheck::Fits},    {13, ClientCountCheck::TooMany},
        {std::numeric_limits<std::uint32_t>::max(), ClientCountCheck::TooMany},
    };
    // The top uint32 value must read as too many, not wrap to a small count.
    for (const Row& row : rows) EXPECT_EQ(CheckClientCount(row.clients), row.expected) << row.clients;
}

TEST(SettingsChecksTest, SecretKeyIsTheFirstEightBytes) {
    struct Row {
        const char* what;
        std::string entry;
        std::optional<std::string> key;
    };
    // Four full-width characters are exactly eight CP932 bytes, while three full-width plus one
    // half-width make seven, which is too short.
    const Row rows[] = {
        {"empty", "", std::nullopt},
        {"seven bytes", "abcdefg", std::nullopt},
        {"eight bytes", "abcdefgh", "abcdefgh"},
        {"longer: cut", "abcdefghijklmnopqrst", "abcdefgh"},
        {"four full-width characters", Cp932Text("暗号見本"), Cp932Text("暗号見本")},
        {"three full-width and one half", Cp932Text("暗号見a"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<Key> key = SecretKeyFrom(row.entry);
        // The key is copied into a string so an absent key and a present one compare against the
        // same optional type.
        const std::optional<std::string> keyText = key ? std::optional(std::string(key->begin(), key->end())) : std::nullopt;
        EXPECT_EQ(keyText, row.key);
    }
}

TEST(SettingsChecksTest, KeyTextStopsAtTheFirstZero) {
    struct Row {
        Key key;
        std::string text;
    };
    // KeyText ends the text at the first zero byte, so the bytes after it are ignored.
    const Row rows[] = {
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefgh"},
        {{'a', 'b', 'c', 0, 'e', 'f', 'g', 'h'}, "abc"},
        {{}, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(KeyText(row.key), row.text);
}

}  // namespace
}  // namespace orvel::app
