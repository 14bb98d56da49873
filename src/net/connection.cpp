/*
 * Wraps one peer's TCP socket on the network thread. A read loop keeps appending received bytes to
 * a MessageReader, and Deliver cuts whole messages out of it for the handler that Read or ReadEach
 * installed. readNumber_ tags each request, so timers and posted deliveries of an earlier read do
 * nothing. Send writes straight to the socket and queues only what the kernel refuses, and Flush
 * drains the queue when the socket turns writable. The first write error drops the queue and is
 * reported once from a posted task. CloseWhenSent ends sending after the queue drains, and Close
 * clears every callback.
 */
#include "net/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include <asio/post.hpp>

namespace orvel {
namespace {

// How long a login-request read with unfinished bytes buffered waits before the reader may hand
// them out as a paused request.
constexpr Millis LoginPause(250);
// How long CloseWhenSent leaves the queue and the peer's close to finish before forcing Close.
constexpr Millis CloseGrace(1000);
// Bytes a peer may send ahead of what the exchange asks for; a conforming peer sends none.
constexpr std::size_t UnaskedLimit = 4096;

// What the kernel holds for one peer; past it our own queue, with its bound, takes over.
constexpr int SendBufferBytes = 64 * 1024;

constexpr int KeepIdleSeconds = 60;
constexpr int KeepIntervalSeconds = 10;
constexpr int KeepProbes = 6;
// (60 + 10 * 6) * 1000 = 120000 ms: unacknowledged data ends the connection after the same span
// the keepalive probes take.
constexpr unsigned UserTimeoutMs = (KeepIdleSeconds + KeepIntervalSeconds * KeepProbes) * 1000;

}  // namespace

// Every option is best effort: errors are ignored and the socket is used as it is.
void ConfigureSessionSocket(asio::ip::tcp::socket& socket) {
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    socket.set_option(asio::socket_base::send_buffer_size(SendBufferBytes), ignored);
    // The keepalive timing and TCP_USER_TIMEOUT have no asio option, so they are set on the native
    // handle.
    const int fd = socket.native_handle();
    const int idle = KeepIdleSeconds, interval = KeepIntervalSeconds, probes = KeepProbes;
    const unsigned userTimeout = UserTimeoutMs;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

// The timers share the socket's executor, so their handlers run on the same loop as the socket's.
Connection::Connection(asio::ip::tcp::socket socket)
    : socket_(std::move(socket)),
      deadline_(socket_.get_executor()),
      pause_(socket_.get_executor()),
      closeTimer_(socket_.get_executor()) {}

void Connection::Start() {
    std::error_code ignored;
    // Non-blocking mode makes the direct write_some in Send and WriteNow return would_block
    // instead of waiting for room.
    socket_.non_blocking(true, ignored);
    ReadMore();
}

void Connection::ReadMore() {
    // Each completion appends its bytes and asks for more. An error, including the peer's orderly
    // close, marks peerClosed_ and ends the loop.
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](const asio::error_code& error, std::size_t n) {
        // After Close the socket is shut, and the completion returns at once.
        if (!self->socket_.is_open()) return;
        if (error) {
            self->peerClosed_ = true;
        } else {
            self->reader_.Append(std::string_view(self->chunk_.data(), n));
            self->ReadMore();
        }
        // While closing, nothing more is delivered; the peer's close only completes the Close.
        if (self->closing_) {
            if (self->peerClosed_) self->Close();
            return;
        }
        self->Deliver();
    });
}

void Connection::Read(Expect expect, std::optional<SteadyTime> deadline, ReadHandler done) {
    // A new Read replaces any earlier handler. Bumping readNumber_ turns that read's pending timer
    // and posted delivery into no-ops.
    expect_ = expect;
    handler_ = std::make_shared<ReadHandler>(std::move(done));
    everyMessage_ = false;
    const std::uint64_t number = ++readNumber_;
    StopTimers();
    if (deadline) {
        timersArmed_ = true;
        deadline_.expires_at(*deadline);
        // A timeout is reported only while this read is still the current one and unanswered.
        deadline_.async_wait([self = shared_from_this(), number](const asio::error_code& error) {
            if (error || number != self->readNumber_ || !self->handler_) return;
            std::string none;
            self->Finish(ReadStatus::TimedOut, none);
        });
    }
    // Messages already buffered go out from the loop, never from inside this call.
    if (!delivering_ && (reader_.Pending() > 0 || peerClosed_)) asio::post(socket_.get_executor(), [self = shared_from_this(), number] {
        if (number == self->readNumber_) self->Deliver();
    });
}

void Connection::ReadEach(Expect expect, ReadHandler each) {
    Read(expect, std::nullopt, std::move(each));
    // Set after Read, which clears it, so Finish keeps the handler for every message.
    everyMessage_ = true;
}

void Connection::WatchForClose(std::function<void()> gone) {
    gone_ = std::move(gone);
    // If the peer is already gone, the posted Deliver finds no handler and calls gone.
    if (peerClosed_ || broken_) asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Deliver(); });
}

// Session reads have no timers; cancelling idle ones would cost a lock per message.
void Connection::StopTimers() {
    if (!timersArmed_) return;
    timersArmed_ = false;
    deadline_.cancel();
    pause_.cancel();
}

void Connection::Finish(ReadStatus status, std::string& message) {
    // Held here: the handler may close the connection, which lets go of it.
    const std::shared_ptr<ReadHandler> handler = handler_;
    // A single read ends with its first result; a ReadEach handler stays for messages and ends
    // only on another status.
    if (!everyMessage_ || status != ReadStatus::Message) {
        ++readNumber_;
        StopTimers();
        handler_.reset();
    }
    (*handler)(status, message);
}

void Connection::Deliver() {
    std::string message;
    delivering_ = true;
    // The loop stops when the reader needs more bytes, the handler is gone (a handler may close
    // the connection) or the stream is broken.
    while (handler_ && !broken_) {
        const ReadStatus status = reader_.Next(expect_, message);
        if (status == ReadStatus::NeedMore) break;
        if (status == ReadStatus::Broken) broken_ = true;
        Finish(status, message);
    }
    delivering_ = false;
    // At the end of the stream a waiting handler learns Broken or Closed; with no read asked for,
    // gone runs once instead.
    if (broken_ || peerClosed_) {
        if (handler_) {
            message.clear();
            Finish(broken_ ? ReadStatus::Broken : ReadStatus::Closed, message);
        } else if (gone_) {
            std::function<void()> gone = std::move(gone_);
            gone_ = nullptr;
            gone();
        }
        return;
    }
    // Unasked bytes past the limit count as a broken stream: 5000 bytes pending with no read asked
    // for sets broken_, and the recursive call reports it to gone.
    if (!handler_ && reader_.Pending() > UnaskedLimit) {
        broken_ = true;
        return Deliver();
    }
    // With a login-request read waiting on part of a request, a short pause lets the reader hand
    // out what it has.
    if (handler_ && expect_ == Expect::LoginRequest && reader_.Pending() > 0) {
        timersArmed_ = true;
        pause_.expires_after(LoginPause);
        pause_.async_wait([self = shared_from_this(), number = readNumber_](const asio::error_code& error) {
            std::string request;
            if (error || number != self->readNumber_ || !self->handler_) return;
            if (self->reader_.TakePausedLoginRequest(request)) self->Finish(ReadStatus::Message, request);
        });
    }
}

void Connection::Send(std::string_view message, int tag) {
    // Messages are dropped silently after Close or after a failed write.
    if (!socket_.is_open() || writeFailedOnce_) return;
    // Once something is queued, later messages queue behind it so the order holds.
    if (!queue_.empty()) return Enqueue(message, tag);
    std::error_code error;
    const std::size_t written = socket_.write_some(asio::buffer(message.data(), message.size()), error);
    // Errors are passed as a negative error value, the form Written also takes from the owner's
    // own sends.
    Written(message, tag, error ? -std::int64_t{error.value()} : static_cast<std::int64_t>(written));
}

// Most messages leave at once; only what the kernel cannot take waits in the queue.
void Connection::Written(std::string_view message, int tag, std::int64_t result) {
    // EAGAIN counts as nothing written, so the whole message is queued.
    if (result == -EAGAIN) result = 0;
    else if (result < 0) return void(FailWrite(tag));
    const auto written = static_cast<std::size_t>(result);
    if (written == message.size()) return;
    // The progress time is set at queueing, so Stalled measures from here. For example, 6000 of
    // 10000 bytes written queues the other 4000.
    lastProgress_ = std::chrono::steady_clock::now();
    Enqueue(message.substr(written), tag);
}

void Connection::Enqueue(std::string_view bytes, int tag) {
    queuedBytes_ += bytes.size();
    queue_.push_back({std::string(bytes), tag});
    // Only one writable wait is pending at a time.
    if (!writing_) AwaitWritable();
}

bool Connection::WriteNow(std::string_view bytes, int tag, std::size_t& written) {
    std::error_code error;
    written = socket_.write_some(asio::buffer(bytes.data(), bytes.size()), error);
    // A full kernel buffer is not a failure: zero bytes written leaves the message queued.
    if (error == asio::error::would_block || error == asio::error::try_again) written = 0;
    else if (error) return FailWrite(tag);
    return true;
}

void Connection::AwaitWritable() {
    writing_ = true;
    socket_.async_wait(asio::socket_base::wait_write, [self = shared_from_this()](const asio::error_code& error) {
        if (!self->socket_.is_open()) return;
        self->writing_ = false;
        // A failed wait is charged to the oldest queued message's tag.
        if (error) return void(self->FailWrite(self->OldestQueuedTag()));
        self->Flush();
    });
}

void Connection::Flush() {
    while (!queue_.empty()) {
        Outgoing& front = queue_.front();
        std::size_t written = 0;
        // On failure the queue is already cleared and the report posted, so Flush stops.
        if (!WriteNow(front.bytes, front.tag, written)) return;
        // Nothing was taken, so it waits for writability again.
        if (written == 0) break;
        lastProgress_ = std::chrono::steady_clock::now();
        queuedBytes_ -= written;
        // A partial write keeps the unsent rest at the front and waits.
        if (written < front.bytes.size()) {
            front.bytes.erase(0, written);
            break;
        }
        queue_.pop_front();
    }
    if (!queue_.empty()) return AwaitWritable();
    // An emptied queue lets a pending CloseWhenSent shut the sending side.
    if (closing_) ShutdownSending();
}

// Reported from the loop, never from inside Send(): the owner may be in the middle of a broadcast.
bool Connection::FailWrite(int tag) {
    // From here on Send drops everything.
    writeFailedOnce_ = true;
    queue_.clear();
    queuedBytes_ = 0;
    asio::post(socket_.get_executor(), [self = shared_from_this(), tag] {
        if (!self->socket_.is_open()) return;
        if (self->writeFailed_) self->writeFailed_(tag);
        // A connection already closing is closed after the report.
        if (self->closing_) self->Close();
    });
    return false;
}

void Connection::CloseWhenSent() {
    if (closing_ || !socket_.is_open()) return;
    closing_ = true;
    // Read handlers and gone are dropped at once, but the read loop keeps running to notice the
    // peer's close.
    handler_ = nullptr;
    gone_ = nullptr;
    closeTimer_.expires_after(CloseGrace);
    closeTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        // Only an uncancelled timer forces Close; Close itself cancels it.
        if (!error) self->Close();
    });
    // With a queue still pending, Flush shuts the sending side once it drains.
    if (queue_.empty()) ShutdownSending();
}

void Connection::ShutdownSending() {
    asio::error_code ignored;
    socket_.shutdown(asio::socket_base::shutdown_send, ignored);
    // If the peer has already closed, nothing is left to wait for; otherwise ReadMore closes once
    // the peer does.
    if (peerClosed_) Close();
}

void Connection::Close() {
    // The callbacks are cleared before closing, so completions that arrive afterwards find nothing
    // to call; the read and write completions return on !is_open.
    handler_ = nullptr;
    gone_ = nullptr;
    writeFailed_ = nullptr;
    StopTimers();
    closeTimer_.cancel();
    queue_.clear();
    queuedBytes_ = 0;
    asio::error_code ignored;
    socket_.shutdown(asio::socket_base::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace orvel
