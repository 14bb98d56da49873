#include "net/uring_send_batch.h"

#include <liburing.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel {
namespace {

// More than a full room's broadcast; a larger batch goes in several submissions.
constexpr unsigned RingEntries = 32;

std::string ErrorText(int error) { return std::strerror(error < 0 ? -error : error); }

// Both ends of a local stream, closed with it.
struct SocketPair {
    int fds[2] = {-1, -1};
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds); }
    ~SocketPair() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
};

// The kernel must answer a send that cannot go through at once, never park it: a parked send
// would hold up the network thread until its peer reads.
bool SendsAnswerAtOnce(UringSendBatch& batch, std::string& whyNot) {
    static const char byte = 'x';
    SocketPair pair;
    if (pair.fds[0] < 0) return whyNot = "no socket pair for the self-test: " + ErrorText(errno), false;
    batch.Add(pair.fds[0], {&byte, 1});
    if (const std::int64_t sent = batch.Submit()[0]; sent != 1)
        return whyNot = "a test send failed: " + ErrorText(static_cast<int>(sent)), false;
    const char filler[4096] = {};
    while (::send(pair.fds[0], filler, sizeof filler, SendFlags()) > 0) {
    }
    batch.Add(pair.fds[0], {&byte, 1});
    if (const std::int64_t full = batch.Submit()[0]; full != -EAGAIN)
        return whyNot = "a send to a full socket did not answer at once: " + ErrorText(static_cast<int>(full)), false;
    return true;
}

}  // namespace

std::unique_ptr<UringSendBatch> UringSendBatch::Open(std::string& whyNot) {
    auto ring = std::make_unique<io_uring>();
    if (const int error = io_uring_queue_init(RingEntries, ring.get(), 0); error < 0) {
        whyNot = "set-up refused: " + ErrorText(error);
        return nullptr;
    }
    io_uring_probe* probe = io_uring_get_probe_ring(ring.get());
    const bool canSend = probe && io_uring_opcode_supported(probe, IORING_OP_SEND);
    if (probe) io_uring_free_probe(probe);
    std::unique_ptr<UringSendBatch> batch(new UringSendBatch(std::move(ring)));
    if (!canSend) {
        whyNot = "this kernel has no io_uring send";
        return nullptr;
    }
    if (!SendsAnswerAtOnce(*batch, whyNot)) return nullptr;
    return batch;
}

UringSendBatch::UringSendBatch(std::unique_ptr<io_uring> ring)
    : SendBatch("send method: io_uring, the sends of a broadcast in one submission"), ring_(std::move(ring)) {
    results_.reserve(RingEntries);
    done_.reserve(RingEntries);
}

UringSendBatch::~UringSendBatch() { io_uring_queue_exit(ring_.get()); }

void UringSendBatch::Add(int fd, std::span<const char> bytes) {
    io_uring_sqe* sqe = io_uring_get_sqe(ring_.get());
    if (!sqe) {
        Flush();
        sqe = io_uring_get_sqe(ring_.get());
    }
    io_uring_prep_send(sqe, fd, bytes.data(), bytes.size(), SendFlags());
    io_uring_sqe_set_data64(sqe, results_.size());
    results_.push_back(0);
    ++queued_;
}

void UringSendBatch::Flush() {
    unsigned submitted = 0;
    while (submitted < queued_) {
        const int n = io_uring_submit(ring_.get());
        if (n > 0) submitted += static_cast<unsigned>(n);
        else if (n != -EINTR && n != -EAGAIN && n != -EBUSY) break;
    }
    // Only a broken ring refuses a whole submission; those members are removed as unreachable.
    for (unsigned i = submitted; i < queued_; ++i) results_[results_.size() - queued_ + i] = -EIO;
    for (unsigned reaped = 0; reaped < submitted;) {
        io_uring_cqe* cqe = nullptr;
        if (io_uring_wait_cqe(ring_.get(), &cqe) < 0) continue;
        results_[io_uring_cqe_get_data64(cqe)] = cqe->res;
        io_uring_cqe_seen(ring_.get(), cqe);
        ++reaped;
    }
    queued_ = 0;
}

std::span<const std::int64_t> UringSendBatch::Submit() {
    Flush();
    results_.swap(done_);
    results_.clear();
    return done_;
}

}  // namespace orvel
