#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cipher/key.h"

namespace orvel {

enum class ShuffleDirection : int { Backward = 0, Forward = 1 };

// The keyed transposition, swap by swap.
void ShuffleBytes(std::span<std::uint8_t> buffer, const Key& key, ShuffleDirection direction);

// A key and a length always give the same permutation, so a connection works it out once per
// length and then moves each byte once instead of making up to 81 swaps per byte.
class ShufflePlan {
public:
    ShufflePlan(const Key& key, std::size_t length);
    // `buffer` must hold exactly the planned length.
    void Apply(std::span<std::uint8_t> buffer, ShuffleDirection direction) const;

private:
    std::vector<std::uint16_t> source_;  // Forward: result[i] = input[source_[i]]
};

// Plans of one key for every length met so far; one per connection, not shared between threads.
class Shuffler {
public:
    explicit Shuffler(const Key& key) : key_(key) {}
    void Apply(std::span<std::uint8_t> buffer, ShuffleDirection direction);

private:
    Key key_;
    std::vector<std::optional<ShufflePlan>> plans_;  // indexed by length
};

}  // namespace orvel
