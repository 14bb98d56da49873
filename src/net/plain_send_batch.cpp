#include "net/plain_send_batch.h"

#include <sys/socket.h>

#include <cerrno>

namespace orvel {

std::span<const std::int64_t> PlainSendBatch::Submit() {
    results_.clear();
    for (const Pending& p : pending_) {
        ssize_t n;
        do n = ::send(p.fd, p.bytes.data(), p.bytes.size(), SendFlags());
        while (n < 0 && errno == EINTR);
        results_.push_back(n < 0 ? -std::int64_t{errno} : std::int64_t{n});
    }
    pending_.clear();
    return results_;
}

}  // namespace orvel
