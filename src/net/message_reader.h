#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::size_t MessageLimit = 256;
inline constexpr std::size_t ReplySize = 3;
inline constexpr std::size_t KeyConfirmationSize = 14;

// What the next message of a connection must be, by its place in the exchange.
enum class Expect { Reply, Text, KeyConfirmation, LoginRequest, Session };

// NeedMore: the message is not complete yet. Closed and TimedOut come from the connection.
enum class ReadStatus { Message, NeedMore, Closed, TimedOut, Broken };

// Cuts the byte stream of one connection into messages, whatever TCP merged or split: replies
// are 3 bytes, texts run to their terminating zero (at most 256 bytes), the key confirmation is
// 14 bytes. Each message comes back whole, terminator included.
class MessageReader {
public:
    void Append(std::string_view bytes) { pending_.append(bytes); }
    std::size_t Pending() const { return pending_.size(); }

    ReadStatus Next(Expect expect, std::string& message);

    // The 10 shuffled bytes after the letter of a normal login request can hold zeros, so it
    // ends at the first zero after its 11th byte. A shorter one ends when its sender has paused,
    // since it sends nothing more before our reply: then this takes what has come.
    bool TakePausedLoginRequest(std::string& message);

private:
    ReadStatus Exactly(std::size_t count, std::string& message);
    ReadStatus UpToZero(std::size_t from, std::string& message);
    ReadStatus Session(std::string& message);
    void Take(std::size_t count, std::string& message);

    std::string pending_;
};

}  // namespace orvel
