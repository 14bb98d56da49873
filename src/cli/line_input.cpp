#include "cli/line_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace orvel::cli {

bool LineInput::TakeLine(std::string& line) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) return false;
    line = buffer_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    buffer_.erase(0, end + 1);
    return true;
}

LineInput::Result LineInput::Next(std::string& line, std::chrono::milliseconds wait) {
    // Once something was read, what is already there is taken without waiting again.
    for (;; wait = std::chrono::milliseconds(0)) {
        if (TakeLine(line)) return Result::Line;
        if (ended_) {
            if (buffer_.empty()) return Result::End;
            line.swap(buffer_);  // a last line without its line feed
            buffer_.clear();
            return Result::Line;
        }
        // poll passes over a negative descriptor, so a missing stop descriptor is never ready.
        std::array<pollfd, 2> p{pollfd{fd_, POLLIN, 0}, pollfd{stopFd_, POLLIN, 0}};
        const int ready = ::poll(p.data(), p.size(), static_cast<int>(wait.count()));
        if (ready > 0 && (p[1].revents & POLLIN)) return Result::Stopped;
        if (ready == 0 || (ready < 0 && errno == EINTR)) return Result::NothingYet;
        char chunk[4096];
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return Result::NothingYet;
        if (n <= 0) ended_ = true;
        else buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace orvel::cli
