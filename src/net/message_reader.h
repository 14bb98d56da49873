#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "net/socket.h"

namespace orvel {

inline constexpr std::size_t MessageLimit = 256;
inline constexpr std::size_t ReplySize = 3;
inline constexpr std::size_t KeyConfirmationSize = 14;

enum class ReadStatus { Message, Closed, TimedOut, Broken };

// Where received bytes come from: a socket, or bytes a test or a fuzzer hands over.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // As Socket::Receive: > 0 bytes, 0 closed, -1 error, Socket::TimedOut.
    virtual int Receive(std::span<std::uint8_t> into, std::optional<Millis> timeout) = 0;
};

class SocketSource : public ByteSource {
public:
    explicit SocketSource(Socket& socket) : socket_(socket) {}
    int Receive(std::span<std::uint8_t> into, std::optional<Millis> timeout) override {
        return socket_.Receive(into, timeout);
    }

private:
    Socket& socket_;
};

// Cuts the byte stream of one connection into messages, whatever TCP merged or split: replies
// are 3 bytes, texts run to their terminating zero (at most 256 bytes), the key confirmation is
// 14 bytes. Each message comes back whole, terminator included.
class MessageReader {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    explicit MessageReader(ByteSource& source) : source_(source) {}

    ReadStatus Reply(std::string& message, Deadline deadline);
    ReadStatus Text(std::string& message, Deadline deadline);
    ReadStatus KeyConfirmation(std::string& message, Deadline deadline);
    // The first message of an admission. The 10 shuffled bytes after the letter of a normal login
    // request can hold zeros, so it ends at the first zero after its 11th byte; a shorter request
    // ends when the sender has paused for `pause`, since it sends nothing more before our reply.
    ReadStatus LoginRequest(std::string& message, Deadline deadline, Millis pause = Millis(250));
    // Session phase: the first byte tells a 3-byte message from a text.
    ReadStatus Session(std::string& message);

private:
    ReadStatus Fill(Deadline deadline);
    ReadStatus Exactly(std::size_t count, std::string& message, Deadline deadline);
    ReadStatus UpToZero(std::size_t from, std::string& message, Deadline deadline);
    void Take(std::size_t count, std::string& message);

    ByteSource& source_;
    std::string pending_;
};

}  // namespace orvel
