#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace orvel::cli {
namespace {

// A signal handler reaches nothing but this.
std::atomic<int> stopPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void WriteStopByte(int) {
    const int saved = errno;
    const char byte = 1;
    if (::write(stopPipe.load(), &byte, 1) < 0) {
        // A full pipe already says stop.
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
    stopPipe.store(pipe_[1]);
    struct sigaction action {};
    action.sa_handler = WriteStopByte;
    action.sa_flags = SA_RESTART;  // other calls carry on; the input loop's poll still wakes
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < Signals.size(); ++i) ::sigaction(Signals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    if (pipe_[0] < 0) return;
    for (std::size_t i = 0; i < Signals.size(); ++i) ::sigaction(Signals[i], &previous_[i], nullptr);
    stopPipe.store(-1);
    for (const int fd : pipe_) ::close(fd);
}

}  // namespace orvel::cli
