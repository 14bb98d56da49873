#include "net/message_buffer.h"

#include <algorithm>

#include "net/wire.h"

namespace orvel {

MessageBuffer::MessageBuffer() : lines_(MessageBufferLines) {}

bool MessageBuffer::Append(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    line = line.substr(0, Cp932Prefix(line, MessageLineMax));
    std::lock_guard lock(appendMutex_);
    const std::uint32_t index = count_.load(std::memory_order_relaxed);
    if (index >= MessageBufferLines) return false;
    auto& entry = lines_[index];
    std::copy(line.begin(), line.end(), entry.begin());
    entry[line.size()] = '\0';
    count_.store(index + 1, std::memory_order_release);
    return true;
}

std::string_view MessageBuffer::Line(std::uint32_t index) const {
    const auto& entry = lines_.at(index);
    return std::string_view(entry.data());
}

std::vector<std::string> MessageBuffer::Snapshot() const {
    const std::uint32_t count = Count();
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) lines.emplace_back(Line(i));
    return lines;
}

void MessageBuffer::Clear() {
    std::lock_guard lock(appendMutex_);
    count_.store(0, std::memory_order_release);
    shownCount = 0;
    outputPosition = 0;
}

}  // namespace orvel
