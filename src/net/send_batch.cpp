#include "net/send_batch.h"

#include <sys/socket.h>

#include "net/plain_send_batch.h"
#include "net/uring_send_batch.h"

namespace orvel {

int SendFlags() { return MSG_DONTWAIT | MSG_NOSIGNAL; }

std::unique_ptr<SendBatch> MakeSendBatch(SendMethod wanted) {
    if (wanted == SendMethod::Plain) return std::make_unique<PlainSendBatch>("send method: plain sends, one system call each (chosen)");
    std::string whyNot;
    if (auto ring = UringSendBatch::Open(whyNot)) return ring;
    return std::make_unique<PlainSendBatch>("send method: plain sends, one system call each (io_uring unavailable: " + whyNot + ")");
}

}  // namespace orvel
