/*
 * Tests ShuffleBytes, a key-driven in-place permutation of a byte span made of swaps, with Forward
 * and Backward directions. It also tests Shuffler, which builds the same permutation from a key
 * once and applies it to any length. The known vectors pin Forward's output, including keys whose
 * bytes read as negative. Round trips check that Backward undoes Forward for lengths 0 to 300. A
 * comparison checks that the Shuffler plan moves bytes exactly as the swaps do for lengths 1 to
 * 520.
 */
#include "cipher/shuffle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "bytes.h"
#include "case_name.h"
#include "cipher/constant_keys.h"

namespace orvel {
namespace {

using test::KeyOf;

// The string is taken by value and shuffled in place through a byte view of its characters.
std::string Forward(std::string text, const Key& key) {
    ShuffleBytes(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), key, ShuffleDirection::Forward);
    return text;
}

struct ShuffleCase {
    const char* what;
    Key key;
    std::string input;
    std::string expected;
};

class ShuffleVectors : public testing::TestWithParam<ShuffleCase> {};

TEST_P(ShuffleVectors, Forward) { EXPECT_EQ(Forward(GetParam().input, GetParam().key), GetParam().expected); }

// All-zero key: counts 2,2,2,2, so position t swaps once with n-1-(4 mod n) (traced by hand).
// "abcdefgh": counts 2,4,3,2; 0x7F everywhere: counts 4,4,4,4 (81 swaps per byte).
INSTANTIATE_TEST_SUITE_P(
    Vectors, ShuffleVectors,
    testing::Values(ShuffleCase{"single swap", Key{}, "0123456789", "5012394678"},
                    ShuffleCase{"handshake key", HandshakeShuffleKey, "0123456789", "1685790423"},
                    ShuffleCase{"mixed counts", KeyOf("abcdefgh"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "SVABCDEFGHIJKLMNOPYRQZUTWX"},
                    ShuffleCase{"all counts four", Key{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, "0123456789abcdef",
                                "3a56e4c27dbf8019"},
                    ShuffleCase{"length one never moves", HandshakeShuffleKey, "x", "x"}),
    test::NameFromWhat());

// Negative sums take the unsigned remainder: -1 gives 2, -2 gives 4, -3 gives 3. A key whose
// counts are 2,4,3,2 by that rule shuffles like "abcdefgh", whose counts are the same.
TEST(ShuffleBytes, NegativeSumsUseTheUnsignedRemainder) {
    // Bytes 0xFF, 0xFE and 0xFD read as -1, -2 and -3 in the sums.
    const Key negative{0xFF, 0xFE, 0xFD, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The expected text is the one the "abcdefgh" case gives, since both keys yield the same
    // counts.
    EXPECT_EQ(Forward("ABCDEFGHIJKLMNOPQRSTUVWXYZ", negative), "SVABCDEFGHIJKLMNOPYRQZUTWX");
}

TEST(ShuffleBytes, BackwardUndoesForwardForEveryLength) {
    for (const Key& key : {HandshakeShuffleKey, KeyOf("abcdefgh"), Key{}, GuestServerKey}) {
        // Length 0 is included, so an empty span must pass through untouched.
        for (std::size_t n = 0; n <= 300; ++n) {
            std::vector<std::uint8_t> data(n);
            std::iota(data.begin(), data.end(), std::uint8_t{1});
            const auto original = data;
            ShuffleBytes(data, key, ShuffleDirection::Forward);
            ShuffleBytes(data, key, ShuffleDirection::Backward);
            ASSERT_EQ(data, original) << "length " << n;
        }
    }
}

TEST(ShufflePlan, MovesBytesExactlyAsTheSwapsDo) {
    for (const Key& key : {HandshakeShuffleKey, KeyOf("abcdefgh"), Key{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}}) {
        // One Shuffler per key serves every length, so its plan cannot depend on a length fixed in
        // advance.
        Shuffler shuffler(key);
        for (std::size_t n = 1; n <= 520; ++n) {
            std::vector<std::uint8_t> data(n);
            // The pattern changes with the length, so each length shuffles different contents.
            for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + n);
            auto bySwaps = data;
            auto byPlan = data;
            ShuffleBytes(bySwaps, key, ShuffleDirection::Forward);
            shuffler.Apply(byPlan, ShuffleDirection::Forward);
            ASSERT_EQ(byPlan, bySwaps) << "length " << n;
            // Applying the plan Backward must return the bytes to their starting order.
            shuffler.Apply(byPlan, ShuffleDirection::Backward);
            ASSERT_EQ(byPlan, data) << "length " << n;
        }
    }
}

}  // namespace
}  // namespace orvel
