/*
 * Keeps lines in a ring of 7000 fixed slots indexed by a running count, so line n sits in slot n %
 * 7000 and first_ up to count_ bounds what is held. Append trims and stores a line, and when the
 * ring is full it moves first_ on by 1000 and hands those lines to the keeper. Readers copy out
 * under the same mutex, and Clear restarts numbering at 0.
 */
#include "net/message_buffer.h"

#include <algorithm>

#include "net/wire.h"

namespace orvel {

MessageBuffer::MessageBuffer() : lines_(MessageBufferLines) {}

void MessageBuffer::KeepOldestWith(Keeper keeper) {
    MutexLock lock(mutex_);
    keeper_ = std::move(keeper);
}

void MessageBuffer::Append(std::string_view line) {
    // Slots are zero-terminated, so the line ends at an embedded zero before the 244-byte cut.
    line = line.substr(0, line.find('\0'));
    line = line.substr(0, Cp932Prefix(line, MessageLineMax));
    // The keeper writes to disk: outside the buffer's lock, so that readers do not wait for it,
    // and under a lock of its own, so that it receives the batches in order.
    std::unique_lock keeping(keeperMutex_, std::defer_lock);
    Keeper keeper;
    std::vector<std::string> oldest;
    {
        MutexLock lock(mutex_);
        if (count_ - first_ >= MessageBufferLines) {
            if (keeper_) {
                keeping.lock();
                keeper = keeper_;
                oldest = OldestLines();
            }
            first_ += MessageBufferRoom;
        }
        Slot& slot = lines_[count_ % MessageBufferLines];
        std::copy(line.begin(), line.end(), slot.begin());
        slot[line.size()] = '\0';
        ++count_;
    }
    // keeping still holds keeperMutex_ here and until return, so another appender's batch waits
    // behind this one.
    if (keeper) keeper(oldest);
}

std::vector<std::string> MessageBuffer::OldestLines() const {
    std::vector<std::string> oldest;
    oldest.reserve(MessageBufferRoom);
    for (std::uint32_t i = first_; i < first_ + MessageBufferRoom; ++i) oldest.emplace_back(SlotOf(i).data());
    return oldest;
}

std::uint32_t MessageBuffer::Count() const {
    MutexLock lock(mutex_);
    return count_;
}

std::uint32_t MessageBuffer::First() const {
    MutexLock lock(mutex_);
    return first_;
}

std::string MessageBuffer::Line(std::uint32_t index) const {
    MutexLock lock(mutex_);
    if (index < first_ || index >= count_) return {};
    return SlotOf(index).data();
}

std::vector<std::string> MessageBuffer::Snapshot() const {
    MutexLock lock(mutex_);
    std::vector<std::string> lines;
    lines.reserve(count_ - first_);
    for (std::uint32_t i = first_; i < count_; ++i) lines.emplace_back(SlotOf(i).data());
    return lines;
}

void MessageBuffer::Clear() {
    MutexLock lock(mutex_);
    first_ = 0;
    count_ = 0;
    shownCount = 0;
}

}  // namespace orvel
