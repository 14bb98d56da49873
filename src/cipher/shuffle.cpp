/*
 * A keyed transposition. The key gives four counts, each from 2 to 4, and their nested loops list
 * step values. Each position in turn is swapped with position n-1-(s mod n) for every step.
 * Backward replays the same swaps in exact reverse, which undoes Forward. ShufflePlan runs the
 * swaps once over indices to record the permutation, and Shuffler keeps one plan per length.
 */
#include "cipher/shuffle.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace orvel {
namespace {

struct Counts {
    int d[4];
};

Counts CountsOf(const Key& key) {
    Counts c{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t sum = static_cast<std::int8_t>(key[i]) + static_cast<std::int8_t>(key[i + 4]);
        // The remainder is taken of the sum read as unsigned: -1 gives 2, -2 gives 4, -3 gives 3.
        c.d[i] = static_cast<int>(static_cast<std::uint32_t>(sum) % 3U) + 2;
    }
    return c;
}

// The step values of one position, in Forward order.
std::vector<int> StepsOf(const Key& key) {
    const Counts c = CountsOf(key);
    // The list holds the product of the four loop lengths, at most 81 steps. Counts 2,2,2,3 give
    // steps 4 and 5.
    std::vector<int> steps;
    for (int a = 1; a < c.d[0]; ++a)
        for (int b = 1; b < c.d[1]; ++b)
            for (int cc = 1; cc < c.d[2]; ++cc)
                for (int e = 1; e < c.d[3]; ++e) steps.push_back(a + b + cc + e);
    return steps;
}

// Runs the swaps of `key` over n elements in the given direction.
template <typename T>
void Swaps(T* items, std::size_t n, const Key& key, ShuffleDirection direction) {
    if (n == 0) return;
    const std::vector<int> steps = StepsOf(key);
    // With n = 10 and s = 4, the partner is 5.
    auto partner = [n](int s) { return n - 1 - (static_cast<std::size_t>(s) % n); };
    if (direction == ShuffleDirection::Forward) {
        for (std::size_t t = 0; t < n; ++t)
            for (int s : steps) std::swap(items[t], items[partner(s)]);
    } else {
        // Each swap is its own inverse, so reversing both loops restores the input.
        for (std::size_t t = n; t-- > 0;)
            for (auto it = steps.rbegin(); it != steps.rend(); ++it) std::swap(items[t], items[partner(*it)]);
    }
}

}  // namespace

void ShuffleBytes(std::span<std::uint8_t> buffer, const Key& key, ShuffleDirection direction) {
    Swaps(buffer.data(), buffer.size(), key, direction);
}

ShufflePlan::ShufflePlan(const Key& key, std::size_t length) : source_(length) {
    // Indices are 16-bit, so a plan covers at most 65535 bytes.
    if (length > 0xFFFF) throw std::length_error("ShufflePlan: length too large");
    std::iota(source_.begin(), source_.end(), std::uint16_t{0});
    Swaps(source_.data(), length, key, ShuffleDirection::Forward);
}

void ShufflePlan::Apply(std::span<std::uint8_t> buffer, ShuffleDirection direction) const {
    if (buffer.size() != source_.size()) throw std::length_error("ShufflePlan: wrong length");
    // Up to 4096 bytes are copied on the stack; longer buffers use the heap.
    std::uint8_t scratch[1 << 12];
    std::vector<std::uint8_t> large;
    std::uint8_t* copy = scratch;
    if (buffer.size() > sizeof scratch) {
        large.resize(buffer.size());
        copy = large.data();
    }
    std::copy(buffer.begin(), buffer.end(), copy);
    if (direction == ShuffleDirection::Forward) {
        // Forward gathers from the recorded sources; Backward scatters them back, the inverse
        // permutation.
        for (std::size_t i = 0; i < source_.size(); ++i) buffer[i] = copy[source_[i]];
    } else {
        for (std::size_t i = 0; i < source_.size(); ++i) buffer[source_[i]] = copy[i];
    }
}

void Shuffler::Apply(std::span<std::uint8_t> buffer, ShuffleDirection direction) {
    const std::size_t n = buffer.size();
    // Resizing to n+1 makes index n valid; lengths not yet met keep empty entries.
    if (plans_.size() <= n) plans_.resize(n + 1);
    if (!plans_[n]) plans_[n].emplace(key_, n);
    plans_[n]->Apply(buffer, direction);
}

}  // namespace orvel
