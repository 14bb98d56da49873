/*
 * Buffers the bytes of one connection and cuts complete messages off the front by the shape the
 * caller expects. Fixed-size messages go through Exactly, zero-terminated ones through UpToZero,
 * and a session message is chosen by its first byte. Take copies a message out and drops it, so
 * the bytes after it stay for the next call.
 */
#include "net/message_reader.h"

namespace orvel {
namespace {

constexpr std::size_t ShuffledLoginBytes = 11;  // the letter and the 10 shuffled bytes

// In a session, a message starting with one of these letters is a 3-byte reply; any other runs to
// its zero.
bool IsControlLetter(char c) { return c == '1' || c == '0' || c == 's' || c == 'x' || c == 'r'; }

}  // namespace

void MessageReader::Take(std::size_t count, std::string& message) {
    message.assign(pending_, 0, count);
    pending_.erase(0, count);
}

ReadStatus MessageReader::Exactly(std::size_t count, std::string& message) {
    if (pending_.size() < count) return ReadStatus::NeedMore;
    Take(count, message);
    return ReadStatus::Message;
}

ReadStatus MessageReader::UpToZero(std::size_t from, std::string& message) {
    const std::size_t zero = pending_.find('\0', from);
    // The zero must lie within the first 256 bytes, so a text is at most 256 bytes with its
    // terminator; 256 bytes pending with no zero there count as Broken.
    if (zero != std::string::npos && zero < MessageLimit) {
        Take(zero + 1, message);
        return ReadStatus::Message;
    }
    return pending_.size() >= MessageLimit ? ReadStatus::Broken : ReadStatus::NeedMore;
}

ReadStatus MessageReader::Session(std::string& message) {
    // Zero bytes between messages are the padding of fixed-size ones; no message starts so.
    const std::size_t start = pending_.find_first_not_of('\0');
    pending_.erase(0, start == std::string::npos ? pending_.size() : start);
    if (pending_.empty()) return ReadStatus::NeedMore;
    return IsControlLetter(pending_[0]) ? Exactly(ReplySize, message) : UpToZero(0, message);
}

ReadStatus MessageReader::Next(Expect expect, std::string& message) {
    switch (expect) {
        case Expect::Reply: return Exactly(ReplySize, message);
        case Expect::KeyConfirmation: return Exactly(KeyConfirmationSize, message);
        case Expect::Text: return UpToZero(0, message);
        case Expect::Session: return Session(message);
        case Expect::LoginRequest:
            if (pending_.empty()) return ReadStatus::NeedMore;
            // For a request starting with 'k', the search begins at byte 11, past the letter and
            // the shuffled bytes that may hold zeros.
            return UpToZero(pending_[0] == 'k' ? ShuffledLoginBytes : 0, message);
    }
    return ReadStatus::Broken;
}

bool MessageReader::TakePausedLoginRequest(std::string& message) {
    if (pending_.empty() || pending_[0] != 'k') return false;
    Take(pending_.size(), message);
    return true;
}

}  // namespace orvel
