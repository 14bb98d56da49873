/*
 * Tests CipherBytes, an in-place transform that XORs each byte with one effective key byte folded
 * from two keys. Seal escapes any result that is zero or blank (0x20) as a two-byte pair starting
 * with 0x20, so a sealed text holds no inner zero. Open turns those pairs back, and Plain
 * transforms every byte with no escaping. CipherBytes writes a zero after its result and returns
 * the result length, so callers size buffers for every byte doubling plus one. FileBlockCipher is
 * checked as a bare XOR over a span.
 */
#include "cipher/cipher_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "bytes.h"
#include "case_name.h"

namespace orvel {
namespace {

using test::KeyOf;
using Vec = std::vector<std::uint8_t>;

const Key Zero{};

// The sixteen key bytes are folded by XOR, so passing the same key twice cancels out.
TEST(EffectiveKeyByte, FoldsAllSixteenBytesAndCF) {
    EXPECT_EQ(EffectiveKeyByte(Zero, Zero), 0xCF);
    // a^b^…^h = 0x08
    EXPECT_EQ(EffectiveKeyByte(KeyOf("abcdefgh"), Zero), 0x08 ^ 0xCF);
    EXPECT_EQ(EffectiveKeyByte(Zero, KeyOf("abcdefgh")), 0x08 ^ 0xCF);
    EXPECT_EQ(EffectiveKeyByte(KeyOf("abcdefgh"), KeyOf("abcdefgh")), 0xCF);
}

struct CipherCase {
    const char* what;
    CipherMode mode;
    Key key1;
    Vec input;
    Vec expected;  // the result without its terminator
};

class CipherVectors : public testing::TestWithParam<CipherCase> {};

TEST_P(CipherVectors, TransformInPlaceAndTerminate) {
    const CipherCase& c = GetParam();
    Vec buffer = c.input;
    // Twice the input plus one fits a seal where every byte is escaped, plus the terminator. The
    // 0xEE filler shows whether the terminator was really written.
    buffer.resize(2 * c.input.size() + 1, 0xEE);
    // The second key is held fixed, so each case varies only key1.
    const std::size_t n = CipherBytes(buffer, static_cast<int>(c.input.size()), c.key1, Zero, c.mode);
    ASSERT_EQ(n, c.expected.size());
    EXPECT_EQ(Vec(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)), c.expected);
    EXPECT_EQ(buffer[n], 0);
}

// With zero keys the effective byte is 0xCF: 0xCF seals to 0x00, 0xEF to 0x20, 'A' to 0x8E.
// With "abcdefgh" it is 0xC7.
INSTANTIATE_TEST_SUITE_P(
    HandChecked, CipherVectors,
    testing::Values(
        CipherCase{"seal without escapes keeps the length", CipherMode::Seal, Zero, {0x41, 0x42}, {0x8E, 0x8D}},
        CipherCase{"seal escapes zero and blank", CipherMode::Seal, Zero, {0xCF, 0x41, 0xEF}, {0x20, 0x10, 0x8E, 0x20, 0x31}},
        CipherCase{"a last byte sealing to zero stays one zero", CipherMode::Seal, Zero, {0x41, 0xCF}, {0x8E, 0x00}},
        CipherCase{"a last byte sealing to blank is escaped", CipherMode::Seal, Zero, {0xEF}, {0x20, 0x31}},
        CipherCase{"only escaped bytes", CipherMode::Seal, Zero, {0xCF, 0xEF, 0xCF}, {0x20, 0x10, 0x20, 0x31, 0x00}},
        CipherCase{"seal with a real key", CipherMode::Seal, KeyOf("abcdefgh"), {0xC7, 0xE7, 'x'}, {0x20, 0x10, 0x20, 0x31, 'x' ^ 0xC7}},
        CipherCase{"open both escapes", CipherMode::Open, Zero, {0x20, 0x10, 0x8E, 0x20, 0x31}, {0xCF, 0x41, 0xEF}},
        CipherCase{"open takes any second byte but 0x10 as blank", CipherMode::Open, Zero, {0x20, 0x99, 0x20, 0x20}, {0xEF, 0xEF}},
        CipherCase{"open drops a blank in the last position", CipherMode::Open, Zero, {0x8E, 0x20}, {0x41}},
        CipherCase{"plain transforms zero bytes too", CipherMode::Plain, Zero, {0x00, 0xCF, 0x20, 0x00}, {0xCF, 0x00, 0xEF, 0xCF}},
        CipherCase{"no input", CipherMode::Seal, Zero, {}, {}}),
    test::NameFromWhat());

// A negative length writes a zero at index 0 and leaves the next byte as it was.
TEST(CipherBytes, NonPositiveLengthWritesOnlyATerminator) {
    Vec buffer{0x41, 0x42};
    EXPECT_EQ(CipherBytes(buffer, -3, Zero, Zero, CipherMode::Seal), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0x42);
}

// Random texts and keys check that Open inverts Seal for lengths 1 to 120.
TEST(CipherBytes, SealThenOpenRestoresEveryText) {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t length = 1 + rng() % 120;
        Vec text(length);
        // Bias toward the bytes that need escapes.
        for (auto& b : text) b = (rng() % 4 == 0) ? ((rng() % 2) ? 0xCF : 0xEF) ^ 0x5A : static_cast<std::uint8_t>(rng());
        Key k1{}, k2{};
        for (auto& b : k1) b = static_cast<std::uint8_t>(rng());
        Vec buffer = text;
        buffer.resize(2 * length + 1);
        const std::size_t sealed = CipherBytes(buffer, static_cast<int>(length), k1, k2, CipherMode::Seal);
        // SealedLength must predict the sealed size without writing anything.
        ASSERT_EQ(sealed, SealedLength(text, k1, k2));
        // Only the last byte may be zero, since a trailing zero is not escaped.
        for (std::size_t i = 0; i + 1 < sealed; ++i) ASSERT_NE(buffer[i], 0) << "a zero byte inside a sealed text";
        const std::size_t opened = CipherBytes(buffer, static_cast<int>(sealed), k1, k2, CipherMode::Open);
        ASSERT_EQ(Vec(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(opened)), text);
    }
}

// Lengths 1024 and 1025 sit on either side of a boundary, and both must come back whole with the
// terminator right after.
TEST(CipherBytes, ResultsPast1024BytesAreKeptWhole) {
    for (const int length : {1024, 1025}) {
        Vec buffer(static_cast<std::size_t>(length) + 1, 0x41);
        const std::size_t n = CipherBytes(buffer, length, Zero, Zero, CipherMode::Plain);
        EXPECT_EQ(n, static_cast<std::size_t>(length));
        EXPECT_EQ(buffer[n - 1], 0x8E);
        EXPECT_EQ(buffer[n], 0);
    }
}

TEST(CipherBytes, RefusesABufferWithoutRoomInsteadOfOverrunning) {
    Vec tight{0xCF, 0xCF, 0x41};  // seals to 5 bytes and needs 6 with the terminator
    tight.resize(5);
    // The five-byte buffer cannot hold five sealed bytes plus a terminator, so the call throws.
    // The unchanged first byte shows the check comes before any byte is transformed.
    EXPECT_THROW(CipherBytes(tight, 3, Zero, Zero, CipherMode::Seal), std::length_error);
    EXPECT_EQ(tight[0], 0xCF);
}

// FileBlockCipher adds no escapes or terminator, and byte 4, outside the span, must stay as it
// was.
TEST(FileBlockCipher, IsItsOwnInverseAndStaysInItsBytes) {
    Vec buffer{0x00, 0x01, 0xFF, 0x00, 0x77};
    const auto four = std::span(buffer).first(4);
    FileBlockCipher(four, KeyOf("qkmb47rt"), Zero);
    EXPECT_EQ(buffer[4], 0x77);
    const std::uint8_t k = EffectiveKeyByte(KeyOf("qkmb47rt"), Zero);
    // A zero byte XORed with the effective key byte becomes that key byte.
    EXPECT_EQ(buffer[0], k);
    FileBlockCipher(four, KeyOf("qkmb47rt"), Zero);
    // Applying the same XOR a second time restores the original bytes.
    EXPECT_EQ(buffer, (Vec{0x00, 0x01, 0xFF, 0x00, 0x77}));
}

}  // namespace
}  // namespace orvel
