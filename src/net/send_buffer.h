#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

namespace orvel {

// The one buffer every outgoing line passes through. Claiming it is one atomic step, and the
// holder keeps it until its send has finished, so broadcasts never mix and keep their order.
class SendBuffer {
public:
    class Claim {
    public:
        explicit Claim(SendBuffer& owner) : owner_(&owner) {}
        Claim(Claim&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
        Claim& operator=(Claim&&) = delete;
        Claim(const Claim&) = delete;
        ~Claim() {
            if (owner_) owner_->Release();
        }
        std::string& Text() { return owner_->text_; }

    private:
        SendBuffer* owner_;
    };

    // Waits until the buffer is free and takes it.
    Claim Take();
    bool IsFree();

private:
    void Release();

    std::mutex mutex_;
    std::condition_variable freed_;
    bool taken_ = false;
    std::string text_;
};

}  // namespace orvel
