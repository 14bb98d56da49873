/*
 * Tests session key generation and checking. KeyCheckByte derives one byte from seven and returns
 * nothing when its divisor byte is zero. PseudoRandom is a linear congruential generator.
 * GenerateSessionKeyWithSalt builds seven non-zero bytes plus their check byte from a slot, a salt
 * and a clock function. MaskKey XORs the key with a shared secret and is its own inverse.
 * VerifyPeerKey unmasks a received key and accepts it only when the check byte fits, which is why
 * a wrong secret passes about once in 256 tries. The clock is passed in as a lambda so tests can
 * fix or step time.
 */
#include "cipher/session_key.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "bytes.h"

namespace orvel {
namespace {

using test::KeyOf;
using Seven = std::array<std::uint8_t, 7>;

// KeyCheckByte takes a fixed-extent span of exactly seven bytes.
std::optional<std::uint8_t> Check(const Seven& g) { return KeyCheckByte(std::span<const std::uint8_t, 7>(g)); }

TEST(KeyCheckByte, HandCheckedValues) {
    struct Case {
        Seven g;
        std::uint8_t expected;
    };
    const Case cases[] = {
        // 1*2*3 - 2*2*((10 rem 3) ^ 0) = 6 - 4 = 2
        {{1, 2, 3, 10, 3, 0, 2}, 0x02},
        // g3 = -7: -7 rem 3 = -1 (sign of the dividend), so 6 - 4*(-1) = 10
        {{1, 2, 3, 0xF9, 3, 0, 2}, 0x0A},
        // (-128)^3 - 16384*((5 rem -2) ^ 127) = -2097152 - 16384*126 = -4161536, low byte 0
        {{0x80, 0x80, 0x80, 5, 0xFE, 0x7F, 0x80}, 0x00},
    };
    for (const Case& c : cases) {
        // has_value is asserted first, so the next line never reads an empty optional.
        ASSERT_TRUE(Check(c.g).has_value());
        EXPECT_EQ(*Check(c.g), c.expected);
    }
}

TEST(KeyCheckByte, ZeroDivisorIsARejectionNotACrash) {
    // A zero in position 4, the divisor, must give no value rather than divide by zero.
    EXPECT_FALSE(Check({1, 2, 3, 4, 0, 6, 7}).has_value());
    Key received{};  // unmasks to a candidate with g4 == 0 under this secret
    const Key secret = KeyOf("abcdefgh");
    // Unmasking XORs with the secret and 0x5A, so this gives a candidate of ones with a zero only
    // at position 4.
    for (std::size_t i = 0; i < KeySize; ++i) received[i] = secret[i] ^ 0x5A ^ (i == 4 ? 0 : 1);
    EXPECT_FALSE(VerifyPeerKey(received, secret).has_value());
}

TEST(PseudoRandom, FollowsTheLinearCongruence) {
    PseudoRandom random;
    random.Seed(1);
    // state 1*214013+2531011 = 2745024 -> 2745024 >> 16 = 41
    EXPECT_EQ(random.Draw(), 41u);
    EXPECT_EQ(random.Draw(), 18467u);
    EXPECT_EQ(random.Draw(), 6334u);
}

TEST(GenerateSessionKey, MatchesWorkedExamples) {
    struct Case {
        int slot;
        std::int32_t salt;
        std::time_t now;
        Key expected;
    };
    const Case cases[] = {
        {3, 12345, 1000000000, {0xE8, 0x74, 0xB3, 0x82, 0x2F, 0x12, 0x65, 0x3E}},
        {12, -77777, 1700000000, {0x43, 0x6C, 0x7D, 0x94, 0x55, 0x1E, 0x21, 0x7D}},
    };
    for (const Case& c : cases) {
        // A fresh generator for each case keeps the expected keys independent of case order.
        PseudoRandom random;
        EXPECT_EQ(GenerateSessionKeyWithSalt(random, c.slot, c.salt, [&] { return c.now; }), c.expected);
    }
}

TEST(GenerateSessionKey, BytesAreNonZeroAndCheckByteFits) {
    PseudoRandom random;
    std::set<int> seen;
    std::time_t t = 1700000000;
    // Slots cycle through 0 to 12 and the clock ticks once per call.
    for (int i = 0; i < 4000; ++i) {
        const Key g = GenerateSessionKeyWithSalt(random, i % 13, i * 7919, [&] { return t++; });
        for (int b = 0; b < 7; ++b) {
            ASSERT_NE(g[static_cast<std::size_t>(b)], 0);
            seen.insert(g[static_cast<std::size_t>(b)]);
        }
        // The eighth byte must be the check byte of the first seven.
        ASSERT_EQ(Check({g[0], g[1], g[2], g[3], g[4], g[5], g[6]}), g[7]);
    }
    // All 255 non-zero values must turn up across the 4000 keys.
    EXPECT_EQ(seen.size(), 255u);
}

TEST(GenerateSessionKey, SameSecondSameSlotSameCallPathGivesTheSameKey) {
    PseudoRandom random;
    const auto fixed = [] { return std::time_t{1700000000}; };
    std::array<Key, 2> keys;
    // Both calls share one generator, so equal keys show that the state left by the first call
    // doesn't change the second.
    for (Key& key : keys) key = GenerateSessionKey(random, 4, fixed);
    EXPECT_EQ(keys[0], keys[1]);
}

TEST(MaskKey, TwiceGivesBackTheKey) {
    const Key secret = KeyOf("p@ss word");
    const Key generated{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(MaskKey(secret, MaskKey(secret, generated)), generated);
    // The masked first byte is the secret byte XOR the key byte XOR 0x5A.
    EXPECT_EQ(MaskKey(secret, generated)[0], secret[0] ^ 1 ^ 0x5A);
}

TEST(VerifyPeerKey, AcceptsTheRightSecretAndAWrongOneOnlyByChance) {
    PseudoRandom random;
    std::mt19937 rng(11);
    std::time_t t = 1600000000;
    int passedByChance = 0;
    const int trials = 20000;
    for (int i = 0; i < trials; ++i) {
        const Key generated = GenerateSessionKeyWithSalt(random, 0, i, [&] { return t++; });
        Key secret{}, other{};
        for (auto& b : secret) b = static_cast<std::uint8_t>(rng());
        for (auto& b : other) b = static_cast<std::uint8_t>(rng());
        const Key masked = MaskKey(secret, generated);
        // The right secret must always give back the very key that was masked.
        ASSERT_EQ(VerifyPeerKey(masked, secret), generated);
        if (other != secret && VerifyPeerKey(masked, other)) ++passedByChance;
    }
    // About 1 in 256; the bounds are wide enough never to flake.
    EXPECT_GT(passedByChance, trials / 256 / 4);
    EXPECT_LT(passedByChance, trials / 256 * 4);
}

}  // namespace
}  // namespace orvel
