#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/send_batch.h"

struct io_uring;

namespace orvel {

// All the sends of a broadcast in one io_uring submission, each its own send operation. Every
// send is non-blocking: a socket that cannot take the bytes now answers at once, as send() does,
// so the caller keeps the rest in its own queue and the order on each socket holds.
class UringSendBatch final : public SendBatch {
public:
    // Null, with the reason, where the kernel or its policy refuses io_uring, or where a send
    // that cannot go through would wait instead of answering at once.
    static std::unique_ptr<UringSendBatch> Open(std::string& whyNot);
    ~UringSendBatch() override;
    UringSendBatch(const UringSendBatch&) = delete;
    UringSendBatch& operator=(const UringSendBatch&) = delete;

    void Add(int fd, std::span<const char> bytes) override;
    std::span<const std::int64_t> Submit() override;

private:
    explicit UringSendBatch(std::unique_ptr<io_uring> ring);
    // Hands the queued operations to the kernel and collects their results.
    void Flush();
    unsigned SubmitQueued();
    // Stops early, with `parked` set, when the kernel holds a send back instead of answering.
    unsigned Reap(unsigned submitted, bool& parked);
    void Restart(bool parked);

    std::unique_ptr<io_uring> ring_;
    unsigned queued_ = 0;
    std::vector<std::int64_t> results_;  // of the operations added since the last Submit()
    std::vector<std::int64_t> done_;     // what the last Submit() returned
};

}  // namespace orvel
