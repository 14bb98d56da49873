/*
 * Runs a one-thread loopback TCP relay for the bench. The constructor binds a kernel-chosen port
 * on 127.0.0.1. Serve accepts a fixed number of members and then starts the relay thread. That
 * thread reads each member's bytes, cuts them at zero bytes, and sends every whole message, zero
 * included, to every member, the sender too. The member list is filled before the thread starts
 * and is not changed while it runs. The destructor stops the thread before closing any socket.
 */
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "thread_cpu.h"

namespace orvel::bench {

// The floor that Orvel is measured against: a relay of its own that passes every message as it
// came, without any cipher, to every member by one send() each, on one thread like Orvel's.
class BareRelay {
public:
    // Port 0 lets the kernel pick a free port; getsockname reads the chosen one back into
    // `address` for Port to report.
    explicit BareRelay(ThreadCpu& cpu) : cpu_(cpu) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 64);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // stop_ is seen within one 50 ms epoll_wait, so join returns; sockets close only after no
    // thread uses them.
    ~BareRelay() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const Member& m : members_) ::close(m.fd);
        ::close(listener_);
    }
    BareRelay(const BareRelay&) = delete;
    BareRelay& operator=(const BareRelay&) = delete;

    std::uint16_t Port() const { return port_; }

    // Takes `count` members (already connecting), then relays until destroyed.
    void Serve(int count) {
        for (int i = 0; i < count; ++i) {
            // Members that connected before Serve was called wait in the listen backlog of 64, so
            // connecting and serving may overlap.
            const int fd = ::accept(listener_, nullptr, nullptr);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            members_.push_back({fd, {}});
        }
        // Started only once every member is in members_, which Relay then indexes without a lock.
        thread_ = std::thread([this] { Relay(); });
    }

private:
    // pending holds bytes from this member that do not yet end a message.
    struct Member {
        int fd;
        std::string pending;
    };

    void Relay() {
        cpu_.Register(ThreadCpu::Server);
        // Each member's index in members_ is the event data, so a ready event leads straight back
        // to its Member.
        const int poll = ::epoll_create1(0);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = i;
            ::epoll_ctl(poll, EPOLL_CTL_ADD, members_[i].fd, &event);
        }
        epoll_event ready[16];
        char chunk[4096];
        while (!stop_) {
            const int n = ::epoll_wait(poll, ready, 16, 50);
            for (int e = 0; e < n; ++e) {
                Member& from = members_[ready[e].data.u64];
                const ssize_t got = ::recv(from.fd, chunk, sizeof chunk, 0);
                // A read error or end of stream is skipped; the member stays registered.
                if (got <= 0) continue;
                from.pending.append(chunk, static_cast<std::size_t>(got));
                PassOn(from.pending);
            }
        }
        ::close(poll);
    }

    // Every whole message to every member, each by its own send.
    void PassOn(std::string& pending) {
        // Example: pending "ab\0c\0d" sends "ab\0" (3 bytes from 0), then "c\0" (2 bytes from 3),
        // to each member; start ends at 5 and erase keeps "d" for the next recv to finish.
        std::size_t start = 0;
        for (std::size_t zero; (zero = pending.find('\0', start)) != std::string::npos; start = zero + 1)
            for (const Member& to : members_) ::send(to.fd, pending.data() + start, zero + 1 - start, MSG_NOSIGNAL);
        pending.erase(0, start);
    }

    ThreadCpu& cpu_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Member> members_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orvel::bench
