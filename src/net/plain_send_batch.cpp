/*
 * Sends queued buffers one by one on Submit; results follow the Add order and last until the next
 * Submit.
 */
#include "net/plain_send_batch.h"

namespace orvel {

std::span<const std::int64_t> PlainSendBatch::Submit() {
    results_.clear();
    for (const Pending& p : pending_) results_.push_back(SendNow(p.fd, p.bytes));
    pending_.clear();
    return results_;
}

}  // namespace orvel
