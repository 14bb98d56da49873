#include "net/uring_send_batch.h"

#include <liburing.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace orvel {
namespace {

// More than a full room's broadcast; a larger batch goes in several submissions.
constexpr unsigned RingEntries = 32;
// A result the kernel has not given yet.
constexpr std::int64_t NotDone = std::numeric_limits<std::int64_t>::min();
// A non-blocking send answers at once; one that takes longer has been parked by the kernel,
// and the network thread must not wait on it.
constexpr long AnswerWaitNs = 100'000'000;
// Submissions the kernel may put off (busy) before the batch counts as failed.
constexpr int SubmitTries = 100;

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

UringSendBatch::~UringSendBatch() {
    if (ring_) io_uring_queue_exit(ring_.get());
}

void UringSendBatch::Add(int fd, std::span<const char> bytes) {
    if (!ring_) return results_.push_back(SendNow(fd, bytes));
    io_uring_sqe* sqe = io_uring_get_sqe(ring_.get());
    if (!sqe) {
        Flush();
        if (!ring_) return results_.push_back(SendNow(fd, bytes));
        sqe = io_uring_get_sqe(ring_.get());
    }
    io_uring_prep_send(sqe, fd, bytes.data(), bytes.size(), SendFlags());
    io_uring_sqe_set_data64(sqe, results_.size());
    results_.push_back(NotDone);
    ++queued_;
}

void UringSendBatch::Flush() {
    if (queued_ == 0) return;
    const unsigned submitted = SubmitQueued();
    bool parked = false;
    const bool complete = Reap(submitted, parked) == submitted && submitted == queued_;
    // What the ring did not take or answer is reported lost: those members are removed as
    // unreachable. The ring starts afresh, so nothing it still holds goes out later, behind
    // newer messages; a kernel that parks sends gets no ring again.
    for (std::int64_t& result : results_)
        if (result == NotDone) result = -EIO;
    queued_ = 0;
    if (!complete) Restart(parked);
}

unsigned UringSendBatch::SubmitQueued() {
    unsigned submitted = 0;
    for (int tries = 0; submitted < queued_ && tries < SubmitTries; ++tries) {
        const int n = io_uring_submit(ring_.get());
        if (n > 0) submitted += static_cast<unsigned>(n);
        else if (n != -EINTR && n != -EAGAIN && n != -EBUSY) break;
    }
    return submitted;
}

unsigned UringSendBatch::Reap(unsigned submitted, bool& parked) {
    unsigned reaped = 0;
    while (reaped < submitted) {
        io_uring_cqe* cqe = nullptr;
        __kernel_timespec wait{0, AnswerWaitNs};
        const int error = io_uring_wait_cqe_timeout(ring_.get(), &cqe, &wait);
        if (error == -EINTR) continue;
        parked = error == -ETIME;
        if (error < 0) break;
        results_[io_uring_cqe_get_data64(cqe)] = cqe->res;
        io_uring_cqe_seen(ring_.get(), cqe);
        ++reaped;
    }
    return reaped;
}

// Where a fresh ring cannot be had, the rest of the run sends one send() at a time.
void UringSendBatch::Restart(bool parked) {
    io_uring_queue_exit(ring_.get());
    if (parked || io_uring_queue_init(RingEntries, ring_.get(), 0) < 0) ring_.reset();
}

std::span<const std::int64_t> UringSendBatch::Submit() {
    Flush();
    results_.swap(done_);
    results_.clear();
    return done_;
}

}  // namespace orvel
