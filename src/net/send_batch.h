#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orvel {

// How the sends of one broadcast reach the kernel.
enum class SendMethod {
    Batched,  // one io_uring submission for all of them, where the kernel allows it
    Plain,    // one send() each
};

// The messages of one broadcast, each written to its own socket by its own send operation, never
// joined with another. Results come back in the order the messages were added: bytes written, or
// -errno; -EAGAIN when the kernel could take none. Used on one thread.
class SendBatch {
public:
    virtual ~SendBatch() = default;
    // The bytes must stay where they are until Submit() returns.
    virtual void Add(int fd, std::span<const char> bytes) = 0;
    // Writes all that was added; the batch is empty again afterwards.
    virtual std::span<const std::int64_t> Submit() = 0;
    // A line for the person who asks how this server sends.
    const std::string& Description() const { return description_; }

protected:
    explicit SendBatch(std::string description) : description_(std::move(description)) {}

private:
    std::string description_;
};

// A batch of the wanted method, or the plain one where io_uring cannot be had (an old kernel,
// a policy, a failed set-up); its description says which and why.
std::unique_ptr<SendBatch> MakeSendBatch(SendMethod wanted);

// Flags of every send: never block the network thread, never raise SIGPIPE.
int SendFlags();

// One send() with those flags: bytes written, or -errno.
std::int64_t SendNow(int fd, std::span<const char> bytes);

}  // namespace orvel
