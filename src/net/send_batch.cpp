/*
 * Picks the batch that carries a broadcast's sends and holds the single-send helper with the flags
 * every send shares.
 */
#include "net/send_batch.h"

#include <sys/socket.h>

#include "net/plain_send_batch.h"
#include "net/uring_send_batch.h"

namespace orvel {

int SendFlags() { return MSG_DONTWAIT | MSG_NOSIGNAL; }

std::int64_t SendNow(int fd, std::span<const char> bytes) {
    ssize_t n;
    // Retried only on EINTR; errno is negated so callers tell an error from a byte count, so
    // EAGAIN comes back as -EAGAIN.
    do n = ::send(fd, bytes.data(), bytes.size(), SendFlags());
    while (n < 0 && errno == EINTR);
    return n < 0 ? -std::int64_t{errno} : std::int64_t{n};
}

std::unique_ptr<SendBatch> MakeSendBatch(SendMethod wanted) {
    if (wanted == SendMethod::Plain) return std::make_unique<PlainSendBatch>("send method: plain sends, one system call each (chosen)");
    std::string whyNot;
    if (auto ring = UringSendBatch::Open(whyNot)) return ring;
    return std::make_unique<PlainSendBatch>("send method: plain sends, one system call each (io_uring unavailable: " + whyNot + ")");
}

}  // namespace orvel
