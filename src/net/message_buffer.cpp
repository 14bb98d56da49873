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
    line = line.substr(0, line.find('\0'));
    line = line.substr(0, Cp932Prefix(line, MessageLineMax));
    MutexLock lock(mutex_);
    if (count_ - first_ >= MessageBufferLines) MakeRoom();
    Slot& slot = lines_[count_ % MessageBufferLines];
    std::copy(line.begin(), line.end(), slot.begin());
    slot[line.size()] = '\0';
    ++count_;
}

// Under the lock, so that the keeper receives the lines in order and nobody reads a slot that
// is being reused.
void MessageBuffer::MakeRoom() {
    if (keeper_) {
        std::vector<std::string> oldest;
        oldest.reserve(MessageBufferRoom);
        for (std::uint32_t i = first_; i < first_ + MessageBufferRoom; ++i) oldest.emplace_back(SlotOf(i).data());
        keeper_(oldest);
    }
    first_ += MessageBufferRoom;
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
