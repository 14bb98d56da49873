/*
 * Drives the side-by-side load against any relay on a loopback port. Connect opens blocking
 * sockets, runs the given Login on each to get session keys, then starts one epoll receive thread
 * over all of them. Round seals every line up front, resets counters under the mutex, and sends
 * from the calling thread. Meanwhile the receive thread opens each arriving chat message and
 * checks it off by id and sender order. It wakes the sender through the condition variable when an
 * own line returns, an order fault appears or a member has every line. Round needs Connect to have
 * returned true, since it indexes members_ by sender.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "counting_ui.h"
#include "net/wire.h"

namespace orvel::bench {

// The load of the side-by-side rounds, the same for every relay: members on plain sockets, one
// thread sending for all senders and one receiving for all members, each message opened with
// the keys it was sealed with and checked off by id and order. Cheap beside a relay, so what a
// round measures is mostly the relay.
class RawMembers {
public:
    // Logs a member in on its fresh blocking socket; its session keys, or nullopt.
    using Login = std::function<std::optional<SessionKeys>(int fd, int index)>;

    // The receiver sees stop_ within one 50 ms wait and is joined before any socket closes;
    // sockets kept by a failed Connect are closed here too.
    ~RawMembers() {
        stop_ = true;
        if (receiver_.joinable()) receiver_.join();
        for (const auto& m : members_) ::close(m->fd);
    }

    // On a failure the current socket is closed and false returned. Members already added stay
    // until the destructor, and no receive thread is started.
    bool Connect(std::uint16_t port, int count, const Login& login) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // TCP_NODELAY sends each small sealed message at once rather than holding it to
            // coalesce.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Ten seconds bounds each blocking recv the login makes, so a silent relay cannot hang
            // Connect.
            const timeval patience{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return ::close(fd), false;
            const std::optional<SessionKeys> keys = login(fd, i);
            if (!keys) return ::close(fd), false;
            // Held by pointer because Member contains an atomic, which cannot be moved when
            // members_ grows.
            members_.push_back(std::make_unique<Member>(fd, *keys));
        }
        // Started only after every member is in members_, which Receive then reads without the
        // lock.
        receiver_ = std::thread([this] { Receive(); });
        return true;
    }

    // Senders 0 … senders-1 send `perSender` lines each, at most `window` of their own lines
    // unreturned; the seconds until every member has every line, or nullopt for a lost,
    // doubled or reordered line.
    std::optional<double> Round(int senders, std::size_t perSender, std::size_t window) {
        // Every line is sealed with its sender's keys and sending shuffler before the clock
        // starts, so timing covers only sending and relaying. Ids are s*perSender+j: with
        // perSender 5000, sender 2 sends 10000…14999.
        std::vector<std::vector<std::string>> messages(static_cast<std::size_t>(senders));
        for (int s = 0; s < senders; ++s) {
            Member& m = *members_[static_cast<std::size_t>(s)];
            for (std::size_t j = 0; j < perSender; ++j)
                messages[static_cast<std::size_t>(s)].push_back(
                    MakeChatMessage(BenchLine(static_cast<std::uint32_t>(static_cast<std::size_t>(s) * perSender + j), s), m.keys, m.sending));
        }
        const std::size_t lines = static_cast<std::size_t>(senders) * perSender;
        {
            // Called while no traffic of an earlier round is still arriving; CheckOff reads these
            // counters under the same mutex.
            std::lock_guard lock(mutex_);
            for (auto& m : members_) m->StartRound();
            lineCount_ = lines;
            finished_ = 0;
            faults_ = 0;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        const std::int64_t start = NowNs();
        std::vector<std::size_t> next(static_cast<std::size_t>(senders), 0);
        // Sends round-robin, one line per sender per pass. A sender is skipped when done or when
        // next - own, its lines not yet back to itself, reaches window: window 64, next 100, own
        // 36 skips it. A pass that sends nothing waits for a window to open or the 60 s deadline,
        // which gives nullopt.
        for (std::size_t sent = 0; sent < lines;) {
            bool progressed = false;
            for (std::size_t s = 0; s < next.size(); ++s) {
                Member& m = *members_[s];
                if (next[s] == perSender || next[s] - m.own >= window) continue;
                const std::string& message = messages[s][next[s]++];
                ::send(m.fd, message.data(), message.size(), MSG_NOSIGNAL);
                ++sent;
                progressed = true;
            }
            if (progressed) continue;
            std::unique_lock lock(mutex_);
            if (!woken_.wait_until(lock, deadline, [&] { return AnyWindowOpen(next, perSender, window); })) return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        // Waits until every member has all lineCount_ lines; any order fault also gives nullopt.
        // Time runs from just before the first send to finishNs_.
        if (!woken_.wait_until(lock, deadline, [&] { return finished_ == members_.size(); }) || faults_ > 0) return std::nullopt;
        return static_cast<double>(finishNs_ - start) / 1e9;
    }

private:
    // sending and receiving are separate shufflers for sealing and opening, both made from the
    // server key.
    struct Member {
        int fd;
        SessionKeys keys;
        Shuffler sending{keys.serverKey};
        Shuffler receiving{keys.serverKey};
        std::string pending;
        std::vector<std::int64_t> lastId;  // per sender
        std::size_t received = 0;
        // Written by the receive thread and read by the sending thread without the lock, hence
        // atomic.
        std::atomic<std::size_t> own{0};
        Member(int f, const SessionKeys& k) : fd(f), keys(k) {}
        void StartRound() {
            // -1 lets id 0 count as in order.
            lastId.assign(MaxSenders, -1);
            received = 0;
            own = 0;
        }
    };

    // Runs as the wait predicate with mutex_ held, applying the same window rule as the send loop.
    bool AnyWindowOpen(const std::vector<std::size_t>& next, std::size_t perSender, std::size_t window) const {
        for (std::size_t s = 0; s < next.size(); ++s)
            if (next[s] < perSender && next[s] - members_[s]->own < window) return true;
        return false;
    }

    void Receive() {
        const int poll = ::epoll_create1(0);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = i;
            ::epoll_ctl(poll, EPOLL_CTL_ADD, members_[i]->fd, &event);
        }
        epoll_event ready[16];
        char chunk[16384];
        while (!stop_) {
            const int n = ::epoll_wait(poll, ready, 16, 50);
            for (int e = 0; e < n; ++e) {
                const std::size_t index = ready[e].data.u64;
                Member& m = *members_[index];
                // MSG_DONTWAIT keeps one member's empty readiness from blocking the only receive
                // thread for the ten-second timeout.
                const ssize_t got = ::recv(m.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (got <= 0) continue;
                m.pending.append(chunk, static_cast<std::size_t>(got));
                TakeMessages(m, static_cast<int>(index));
            }
        }
        ::close(poll);
    }

    // Each message runs up to and including its zero byte. Non-chat kinds, lines that fail to open
    // and lines without a bench tag are skipped. A trailing partial message stays in pending for
    // the next read.
    void TakeMessages(Member& m, int self) {
        std::size_t start = 0;
        for (std::size_t zero; (zero = m.pending.find('\0', start)) != std::string::npos; start = zero + 1) {
            const std::string_view message(m.pending.data() + start, zero + 1 - start);
            if (message[0] != kind::Chat) continue;
            const std::optional<std::string> line = ReadChatMessage(message, m.keys, m.receiving);
            const std::optional<LineTag> tag = line ? ParseTag(*line) : std::nullopt;
            if (tag) CheckOff(m, *tag, self);
        }
        m.pending.erase(0, start);
    }

    // Ids of one sender must rise: after 41, id 42 is in order, and a second 42 counts as a fault.
    // A lost line leaves received short, so Round times out. The lock is taken only for a fault,
    // this member's last line or its own echo, which may open its window; other lines return
    // without it.
    void CheckOff(Member& m, const LineTag& tag, int self) {
        std::int64_t& last = m.lastId[static_cast<std::size_t>(tag.sender)];
        const bool inOrder = static_cast<std::int64_t>(tag.id) > last;
        last = tag.id;
        if (tag.sender == self) ++m.own;
        const bool done = ++m.received == lineCount_;
        if (inOrder && !done && tag.sender != self) return;
        std::lock_guard lock(mutex_);
        if (!inOrder) ++faults_;
        // Stamped when the last member gets its last line, ending the round's time.
        if (done && ++finished_ == members_.size()) finishNs_ = NowNs();
        woken_.notify_all();
    }

    std::vector<std::unique_ptr<Member>> members_;
    std::thread receiver_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    // Atomic because CheckOff compares against it outside the lock.
    std::atomic<std::size_t> lineCount_{0};
    std::size_t finished_ = 0;
    std::size_t faults_ = 0;
    std::int64_t finishNs_ = 0;
};

}  // namespace orvel::bench
