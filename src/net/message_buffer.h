#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

inline constexpr std::size_t MessageBufferLines = 7000;
inline constexpr std::size_t MessageLineMax = 244;

// Every line of the run, in order, never removed. Appends come from any thread; readers take
// Count() and may then read every line below it without a lock, as lines never change once
// counted.
class MessageBuffer {
public:
    MessageBuffer();

    // Cuts a line over 244 bytes at a character boundary; once all 7000 lines are used further
    // lines are dropped and false is returned.
    bool Append(std::string_view line);
    std::uint32_t Count() const { return count_.load(std::memory_order_acquire); }
    std::string_view Line(std::uint32_t index) const;
    std::vector<std::string> Snapshot() const;
    void Clear();

    // What the chat window has shown so far; only the window thread touches these.
    std::uint32_t shownCount = 0;
    std::uint32_t outputPosition = 0;

private:
    std::mutex appendMutex_;
    std::vector<std::array<char, MessageLineMax + 1>> lines_;
    std::atomic<std::uint32_t> count_{0};
};

}  // namespace orvel
