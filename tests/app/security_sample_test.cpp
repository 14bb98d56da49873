/*
 * Checks the texts behind the sample keys and fixed known outputs of SecuritySample. The known
 * outputs are for lines shorter than, equal to and longer than 30 bytes, all under one eight-byte
 * key.
 */
#include "app/security_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "bytes.h"
#include "store/cp932.h"

namespace orvel::app {
namespace {

const Key OwnKey{'k', '3', 'y', '!', 'k', '3', 'y', '!'};

std::string AsText(const Key& key) { return std::string(key.begin(), key.end()); }

template <typename Test>
long Count(const Key& key, Test test) {
    // Counts the key bytes for which the C classifier, such as ::isdigit, returns nonzero.
    return std::count_if(key.begin(), key.end(), [test](std::uint8_t b) { return test(b) != 0; });
}

long CharacterCount(const Key& key) {
    const std::string utf8 = Cp932ToUtf8(AsText(key));
    // After conversion from cp932, counts the UTF-8 bytes that are not continuation bytes (top
    // bits 10), which is the number of characters.
    return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

TEST(SecuritySampleTest, SampleKeysAreTheirTexts) {
    const char* texts[] = {"40718352", "暗号見本", "例a3鍵Qw", "mqZbTrwe"};
    for (std::size_t i = 0; i < SecuritySampleKeys.size(); ++i) EXPECT_EQ(AsText(SecuritySampleKeys[i]), Cp932Text(texts[i]));
    EXPECT_EQ(Count(SecuritySampleKeys[0], ::isdigit), 8L);
    EXPECT_EQ(CharacterCount(SecuritySampleKeys[1]), 4L);  // 8 bytes, 4 characters
    // The third key mixes single-byte and double-byte characters, so its eight bytes make more
    // than four but fewer than eight characters.
    const long mixed = CharacterCount(SecuritySampleKeys[2]);
    EXPECT_GT(mixed, 4L);
    EXPECT_LT(mixed, 8L);
    EXPECT_EQ(Count(SecuritySampleKeys[3], ::isalpha), 8L);
}

// Known answers, each checked once by running it backwards to the zero-padded excerpt.
TEST(SecuritySampleTest, SamplesAreKnown) {
    struct Row {
        const char* what;
        const char* line;
        const char* sample;  // hex
    };
    // Each sample is 60 hex digits, 30 bytes, whatever the length of the line.
    const Row rows[] = {
        {"short: zero padding enciphered too", "太郎 > やあ", "DF8661FFE1FF5D3D5D7FDFDFDFDFDFDFDFDFDFDFDFDFDFDFDFDFDFDF474E"},
        {"30 bytes exactly", "123456789012345678901234567890", "ECEBEDEAE9E8E7E6EFEEEDECEBEAE9E8E7E6EEE6E8EDEBEFEAEFE7E9ECEE"},
        {"longer: cut at 30", "花子 > きょうは少し遅れて行きますね、ごめんなさい",
         "35AE0BFFE1FF5D745D3A5D7B5D1250725D6AA774AC5D5D4D1B5D5D525156"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(test::Hex(SecuritySample(Cp932Text(row.line), OwnKey)), row.sample);
    }
}

}  // namespace
}  // namespace orvel::app
