/*
 * Hands the one buffer to a single holder at a time: Take waits on freed_ until Release, run by
 * the Claim's destructor, frees it.
 */
#include "net/send_buffer.h"

namespace orvel {

SendBuffer::Claim SendBuffer::Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !taken_; });
    taken_ = true;
    text_.clear();
    return Claim(*this);
}

bool SendBuffer::IsFree() {
    std::lock_guard lock(mutex_);
    return !taken_;
}

void SendBuffer::Release() {
    {
        std::lock_guard lock(mutex_);
        text_.clear();
        taken_ = false;
    }
    freed_.notify_one();
}

}  // namespace orvel
