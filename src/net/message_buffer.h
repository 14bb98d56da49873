#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/mutex.h"

namespace orvel {

inline constexpr std::size_t MessageBufferLines = 7000;
inline constexpr std::size_t MessageLineMax = 244;
// How many of the oldest lines make room at once when the buffer is full.
inline constexpr std::size_t MessageBufferRoom = 1000;

// The lines of the run, in order, numbered from 0 for the whole run. It holds the newest 7000;
// when it is full the oldest 1000 make room, handed first to whoever keeps them (the log), so a
// room that runs for days goes on. Appends and reads come from any thread.
class MessageBuffer {
public:
    using Keeper = std::function<void(const std::vector<std::string>& oldest)>;

    MessageBuffer();

    // Cuts a line over 244 bytes at a character boundary.
    void Append(std::string_view line);
    // Who gets the oldest lines as they make room: called on the appending thread, batches in
    // order, without the buffer's lock held.
    void KeepOldestWith(Keeper keeper);

    // Lines appended in the run, and the number of the oldest one still held.
    std::uint32_t Count() const;
    std::uint32_t First() const;
    // A held line; empty for one that has made room.
    std::string Line(std::uint32_t index) const;
    // Every line still held, oldest first.
    std::vector<std::string> Snapshot() const;
    void Clear();

    // What the chat window has shown so far; only the window thread touches it.
    std::uint32_t shownCount = 0;

private:
    using Slot = std::array<char, MessageLineMax + 1>;
    const Slot& SlotOf(std::uint32_t index) const REQUIRES(mutex_) { return lines_[index % MessageBufferLines]; }
    std::vector<std::string> OldestLines() const REQUIRES(mutex_);

    mutable Mutex mutex_;
    std::mutex keeperMutex_;
    std::vector<Slot> lines_ GUARDED_BY(mutex_);
    std::uint32_t first_ GUARDED_BY(mutex_) = 0;
    std::uint32_t count_ GUARDED_BY(mutex_) = 0;
    Keeper keeper_ GUARDED_BY(mutex_);
};

}  // namespace orvel
