#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "cipher/shuffle.h"
#include "net/message_reader.h"
#include "net/socket.h"
#include "net/wire.h"

namespace orvel {

// One peer's TCP connection with its reader and, once logged in, its session keys. The socket is
// closed only when the last holder lets go, after the receiving thread has ended; until then
// others end the connection with Shutdown(), which wakes that thread.
class Connection {
public:
    explicit Connection(Socket socket) : socket_(std::move(socket)), source_(socket_), reader_(source_) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One whole message in one send; senders on other threads wait their turn.
    bool Send(std::string_view message) {
        std::lock_guard lock(sendMutex_);
        return socket_.Send({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
    }
    MessageReader& Reader() { return reader_; }
    void Shutdown() { socket_.Shutdown(); }
    int Descriptor() const { return socket_.Descriptor(); }

    // Set before the connection is shared; then only read, or used under the send buffer.
    void SetKeys(const SessionKeys& keys) {
        keys_ = keys;
        sending_.emplace(keys.serverKey);
        receiving_.emplace(keys.serverKey);
    }
    const SessionKeys& Keys() const { return keys_; }
    // Sending happens under the send buffer, receiving on the connection's own thread.
    Shuffler& SendingShuffler() { return *sending_; }
    Shuffler& ReceivingShuffler() { return *receiving_; }

private:
    Socket socket_;
    SocketSource source_;
    MessageReader reader_;
    std::mutex sendMutex_;
    SessionKeys keys_{};
    std::optional<Shuffler> sending_;
    std::optional<Shuffler> receiving_;
};

}  // namespace orvel
