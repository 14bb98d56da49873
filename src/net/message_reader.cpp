#include "net/message_reader.h"

namespace orvel {
namespace {

constexpr std::size_t ShuffledLoginBytes = 11;  // the letter and the 10 shuffled bytes

bool IsControlLetter(char c) { return c == '1' || c == '0' || c == 's' || c == 'x' || c == 'r'; }

std::optional<Millis> Remaining(MessageReader::Deadline deadline) {
    if (!deadline) return std::nullopt;
    const auto left = std::chrono::duration_cast<Millis>(*deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? left : Millis(0);
}

}  // namespace

ReadStatus MessageReader::Fill(Deadline deadline) {
    std::array<std::uint8_t, MessageLimit> chunk;
    const int n = source_.Receive(chunk, Remaining(deadline));
    if (n == Socket::TimedOut) return ReadStatus::TimedOut;
    if (n <= 0) return ReadStatus::Closed;
    pending_.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(n));
    return ReadStatus::Message;
}

void MessageReader::Take(std::size_t count, std::string& message) {
    message.assign(pending_, 0, count);
    pending_.erase(0, count);
}

ReadStatus MessageReader::Exactly(std::size_t count, std::string& message, Deadline deadline) {
    while (pending_.size() < count)
        if (const ReadStatus s = Fill(deadline); s != ReadStatus::Message) return s;
    Take(count, message);
    return ReadStatus::Message;
}

ReadStatus MessageReader::UpToZero(std::size_t from, std::string& message, Deadline deadline) {
    for (std::size_t searched = from;;) {
        const std::size_t zero = pending_.find('\0', searched);
        if (zero != std::string::npos && zero < MessageLimit) {
            Take(zero + 1, message);
            return ReadStatus::Message;
        }
        if (pending_.size() >= MessageLimit) return ReadStatus::Broken;
        searched = std::max(searched, pending_.size());
        if (const ReadStatus s = Fill(deadline); s != ReadStatus::Message) return s;
    }
}

ReadStatus MessageReader::Reply(std::string& message, Deadline deadline) { return Exactly(ReplySize, message, deadline); }

ReadStatus MessageReader::Text(std::string& message, Deadline deadline) { return UpToZero(0, message, deadline); }

ReadStatus MessageReader::KeyConfirmation(std::string& message, Deadline deadline) {
    return Exactly(KeyConfirmationSize, message, deadline);
}

ReadStatus MessageReader::LoginRequest(std::string& message, Deadline deadline, Millis pause) {
    if (pending_.empty())
        if (const ReadStatus s = Fill(deadline); s != ReadStatus::Message) return s;
    if (pending_[0] != 'k') return Text(message, deadline);
    for (;;) {
        const std::size_t zero = pending_.find('\0', ShuffledLoginBytes);
        if (zero != std::string::npos && zero < MessageLimit) {
            Take(zero + 1, message);
            return ReadStatus::Message;
        }
        if (pending_.size() >= MessageLimit) return ReadStatus::Broken;
        const auto pauseEnd = std::chrono::steady_clock::now() + pause;
        const bool deadlineFirst = deadline && *deadline <= pauseEnd;
        const ReadStatus s = Fill(deadlineFirst ? deadline : Deadline(pauseEnd));
        if (s == ReadStatus::TimedOut && !deadlineFirst) {
            Take(pending_.size(), message);  // the sender has said all it will before our reply
            return ReadStatus::Message;
        }
        if (s != ReadStatus::Message) return s;
    }
}

ReadStatus MessageReader::Session(std::string& message) {
    for (;;) {
        // Zero bytes between messages are the padding of fixed-size ones; no message starts so.
        const std::size_t start = pending_.find_first_not_of('\0');
        pending_.erase(0, start == std::string::npos ? pending_.size() : start);
        if (!pending_.empty()) break;
        if (const ReadStatus s = Fill(std::nullopt); s != ReadStatus::Message) return s;
    }
    return IsControlLetter(pending_[0]) ? Exactly(ReplySize, message, std::nullopt) : UpToZero(0, message, std::nullopt);
}

}  // namespace orvel
