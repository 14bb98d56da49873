#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvel {

using Millis = std::chrono::milliseconds;

// An IPv4 TCP connection or listener: the only place that calls the socket functions.
// A Socket may be used by one receiving and one sending thread at a time; Shutdown() from any
// thread wakes a blocked receive.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Listens on every local address; port 0 takes a free one (see LocalPort()).
    enum class ListenFailure { None, Create, Bind };
    static std::optional<Socket> Listen(std::uint16_t port, ListenFailure& failure);
    std::optional<Socket> Accept();
    std::uint16_t LocalPort() const;

    static std::optional<Socket> Connect(const std::string& ipv4, std::uint16_t port, Millis timeout);

    // One send call for the whole message, as peers read one receive as one message; a peer
    // that stops reading makes it fail after `timeout`.
    bool Send(std::span<const std::uint8_t> bytes, Millis timeout = Millis(10000));

    // Bytes received (> 0), 0 for an orderly close, -1 for an error, -2 when `timeout` passed.
    static constexpr int TimedOut = -2;
    int Receive(std::span<std::uint8_t> into, std::optional<Millis> timeout);

    void Shutdown();
    // Returns false when the close itself failed.
    bool Close();

private:
    int fd_ = -1;
};

}  // namespace orvel
