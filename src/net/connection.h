#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cipher/shuffle.h"
#include "net/message_reader.h"
#include "net/wire.h"

namespace orvel {

using Millis = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

// One peer's TCP connection on the network thread: it reads all the time and hands out whole
// messages as its owner asks for them, and writes a queue of whole messages, each by its own
// write (old peers read one receive as one message). After Close() it calls nobody back.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using ReadHandler = std::function<void(ReadStatus status, std::string& message)>;

    explicit Connection(asio::ip::tcp::socket socket);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts reading; once, right after the connection is held by a shared_ptr.
    void Start();

    // The next message of `expect`, given to `done` later on the network thread; at `deadline`
    // the wait ends with TimedOut. One read is asked for at a time.
    void Read(Expect expect, std::optional<SteadyTime> deadline, ReadHandler done);
    // Every message of `expect` to `each`, until the connection ends (then `each` learns how).
    void ReadEach(Expect expect, ReadHandler each);
    // Called once when the peer goes away while no read is asked for.
    void WatchForClose(std::function<void()> gone);

    // Writes one whole message now, or queues what the kernel cannot take yet. A failed write
    // drops the queue and reports the failed message's tag once; later messages are dropped.
    void Send(std::string_view message, int tag = 0);
    // True when a message may be written at once, by the owner's own send (nothing waits before it).
    bool WritesDirectly() const { return socket_.is_open() && !writeFailedOnce_ && queue_.empty(); }
    int NativeHandle() { return socket_.native_handle(); }
    // The outcome of such a send of `message`: bytes written or -errno. What the kernel did not
    // take is queued as Send() would have queued it.
    void Written(std::string_view message, int tag, std::int64_t result);
    void OnWriteFailure(std::function<void(int tag)> failed) { writeFailed_ = std::move(failed); }
    std::size_t QueuedBytes() const { return queuedBytes_; }
    std::size_t QueuedMessages() const { return queue_.size(); }
    int OldestQueuedTag() const { return queue_.empty() ? 0 : queue_.front().tag; }
    // A write has waited longer than `limit` without any progress.
    bool Stalled(SteadyTime now, Millis limit) const { return !queue_.empty() && now - lastProgress_ > limit; }

    // Writes what is queued, then ends the connection in order; the peer reads every message
    // and then the end.
    void CloseWhenSent();
    void Close();

    void SetKeys(const SessionKeys& keys) {
        keys_ = keys;
        sending_.emplace(keys.serverKey);
        receiving_.emplace(keys.serverKey);
    }
    const SessionKeys& Keys() const { return keys_; }
    Shuffler& SendingShuffler() { return *sending_; }
    Shuffler& ReceivingShuffler() { return *receiving_; }

private:
    struct Outgoing {
        std::string bytes;
        int tag;
    };

    void ReadMore();
    void Deliver();
    void Finish(ReadStatus status, std::string& message);
    void StopTimers();
    void Enqueue(std::string_view bytes, int tag);
    // False (and the failure reported) when the connection is broken.
    bool WriteNow(std::string_view bytes, int tag, std::size_t& written);
    void AwaitWritable();
    void Flush();
    bool FailWrite(int tag);
    void ShutdownSending();

    asio::ip::tcp::socket socket_;
    std::array<char, 4096> chunk_{};
    MessageReader reader_;
    bool peerClosed_ = false;
    bool broken_ = false;
    bool delivering_ = false;

    Expect expect_ = Expect::Session;
    std::shared_ptr<ReadHandler> handler_;
    bool everyMessage_ = false;
    std::uint64_t readNumber_ = 0;
    asio::steady_timer deadline_;
    asio::steady_timer pause_;
    bool timersArmed_ = false;
    std::function<void()> gone_;

    std::deque<Outgoing> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool writeFailedOnce_ = false;
    SteadyTime lastProgress_{};
    std::function<void(int)> writeFailed_;
    bool closing_ = false;
    asio::steady_timer closeTimer_;

    SessionKeys keys_{};
    std::optional<Shuffler> sending_;
    std::optional<Shuffler> receiving_;
};

// TCP_NODELAY, a bounded kernel send buffer, and keepalive probes that end a connection whose
// peer has vanished within about two minutes.
void ConfigureSessionSocket(asio::ip::tcp::socket& socket);

}  // namespace orvel
