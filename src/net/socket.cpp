/*
 * Wraps the POSIX socket calls behind one move-only owner of an IPv4 TCP descriptor. A listener
 * comes from Listen and yields connections through Accept, a client side comes from Connect, and
 * both then use Send and Receive. Every descriptor is created close-on-exec, and connected sockets
 * get TCP_NODELAY so short chat messages are not held back. Closing happens once, in Close or the
 * destructor.
 */
#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvel {
namespace {

// Waits for `events` on one descriptor, with no limit when `timeout` is empty; an interrupted wait
// is retried, so the result is only ready (>0), timed out (0) or failed (<0).
int PollFor(int fd, short events, std::optional<Millis> timeout) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, timeout ? static_cast<int>(timeout->count()) : -1);
        if (rc < 0 && errno == EINTR) continue;
        return rc;
    }
}

}  // namespace

// Moves hand the descriptor over and leave -1 behind, so only one object ever closes it.
Socket::~Socket() { Close(); }

Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed before the new one is taken; the self-check keeps `s =
        // std::move(s)` from closing its own descriptor.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::optional<Socket> Socket::Listen(std::uint16_t port, ListenFailure& failure) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.IsOpen()) {
        failure = ListenFailure::Create;
        return std::nullopt;
    }
    // SO_REUSEADDR lets a restarted server bind a port whose earlier connections still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(s.fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // A failing listen() is reported as Bind too, so callers tell only creation from binding.
    if (::bind(s.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s.fd_, SOMAXCONN) != 0) {
        failure = ListenFailure::Bind;
        return std::nullopt;
    }
    failure = ListenFailure::None;
    return s;
}

std::optional<Socket> Socket::Accept() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return Socket(fd);
        }
        // An interrupted call or a connection reset before it was taken is skipped and the next
        // one awaited; any other error, such as a shut-down listener, ends accepting.
        if (errno != EINTR && errno != ECONNABORTED) return std::nullopt;
    }
}

std::uint16_t Socket::LocalPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // 0 on failure, which no listening socket reports as its port.
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

std::optional<Socket> Socket::Connect(const std::string& ipv4, std::uint16_t port, Millis timeout) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) return std::nullopt;
    // Created non-blocking so the connect can be bounded by `timeout`: EINPROGRESS, then a wait
    // for writability, then SO_ERROR tells whether the connection really succeeded.
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.IsOpen()) return std::nullopt;
    if (::connect(s.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS || PollFor(s.fd_, POLLOUT, timeout) <= 0) return std::nullopt;
        int err = 0;
        socklen_t length = sizeof err;
        if (::getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &err, &length) != 0 || err != 0) return std::nullopt;
    }
    ::fcntl(s.fd_, F_SETFL, ::fcntl(s.fd_, F_GETFL) & ~O_NONBLOCK);
    const int on = 1;
    ::setsockopt(s.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

bool Socket::Send(std::span<const std::uint8_t> bytes, Millis timeout) {
    std::size_t sent = 0;
    // One deadline for the whole message: if 9.5 s of a 10 s timeout went on partial sends, the
    // next wait for room is at most 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT turns a full buffer into EAGAIN so the deadline can apply; MSG_NOSIGNAL
        // makes a closed peer an error instead of SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || PollFor(fd_, POLLOUT, left) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

int Socket::Receive(std::span<std::uint8_t> into, std::optional<Millis> timeout) {
    // With a timeout, readiness is polled first so recv() never blocks; without one, recv() blocks
    // until data, close or Shutdown().
    if (timeout) {
        const int ready = PollFor(fd_, POLLIN, timeout);
        if (ready == 0) return TimedOut;
        if (ready < 0) return -1;
    }
    for (;;) {
        const ssize_t n = ::recv(fd_, into.data(), into.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int>(n);
    }
}

void Socket::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool Socket::Close() {
    if (fd_ < 0) return true;
    // fd_ is cleared before close(), so even a failed close leaves the object closed and a second
    // Close() returns true.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}

}  // namespace orvel
