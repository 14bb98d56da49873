#include "app/security_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>

#include "cipher/cipher_bytes.h"
#include "cipher/shuffle.h"
#include "store/cp932.h"

namespace orvel::app {
namespace {

const Key OwnKey{'k', '3', 'y', '!', 'k', '3', 'y', '!'};

std::string AsText(const Key& key) { return std::string(key.begin(), key.end()); }

template <typename Test>
long Count(const Key& key, Test test) {
    return std::count_if(key.begin(), key.end(), [test](std::uint8_t b) { return test(b) != 0; });
}

long CharacterCount(const Key& key) {
    const std::string utf8 = Cp932ToUtf8(AsText(key));
    return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

TEST(SecuritySampleTest, SampleKeysAreTheirTexts) {
    const char* texts[] = {"40718352", "暗号見本", "例a3鍵Qw", "mqZbTrwe"};
    for (std::size_t i = 0; i < SecuritySampleKeys.size(); ++i) EXPECT_EQ(AsText(SecuritySampleKeys[i]), Cp932Text(texts[i]));
    EXPECT_EQ(Count(SecuritySampleKeys[0], ::isdigit), 8L);
    EXPECT_EQ(CharacterCount(SecuritySampleKeys[1]), 4L);  // 8 bytes, 4 characters
    const long mixed = CharacterCount(SecuritySampleKeys[2]);
    EXPECT_GT(mixed, 4L);
    EXPECT_LT(mixed, 8L);
    EXPECT_EQ(Count(SecuritySampleKeys[3], ::isalpha), 8L);
}

// Running the steps backwards with the same keys gives back the zero-padded excerpt: the
// sample uses the three shuffles and the block cipher in that order, with the own key.
TEST(SecuritySampleTest, SampleUndoesToTheExcerpt) {
    const char* lines[] = {"太郎 > やあ", "123456789012345678901234567890", "花子 > きょうは少し遅れて行きますね、ごめんなさい"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::string bytes = Cp932Text(line);
        const std::string sample = SecuritySample(bytes, OwnKey);
        ASSERT_EQ(sample.size(), SecurityExcerptBytes);  // these lines hold no byte that turns into zero

        std::array<std::uint8_t, SecurityExcerptBytes + 1> undone{};
        std::copy(sample.begin(), sample.end(), undone.begin());
        const std::span<std::uint8_t> thirty(undone.data(), SecurityExcerptBytes);
        FileBlockCipher(undone, int(SecurityExcerptBytes), OwnKey, SecuritySampleKeys[3]);
        ShuffleBytes(thirty, SecuritySampleKeys[2], ShuffleDirection::Backward);
        ShuffleBytes(thirty, SecuritySampleKeys[1], ShuffleDirection::Forward);
        ShuffleBytes(thirty, SecuritySampleKeys[0], ShuffleDirection::Backward);

        std::string expected = bytes.substr(0, SecurityExcerptBytes);
        expected.resize(SecurityExcerptBytes, '\0');
        EXPECT_EQ(std::string(thirty.begin(), thirty.end()), expected);
    }
}

}  // namespace
}  // namespace orvel::app
