#pragma once

#include <chrono>
#include <string>

namespace orvel::cli {

// Lines from a file descriptor, waiting at most a given time for each, so that a loop reading
// them can also notice a session that ended meanwhile. Once `stopFd` is readable, nothing more
// is read and every call says Stopped.
class LineInput {
public:
    explicit LineInput(int fd, int stopFd = -1) : fd_(fd), stopFd_(stopFd) {}
    enum class Result { Line, NothingYet, End, Stopped };
    Result Next(std::string& line, std::chrono::milliseconds wait);

private:
    bool TakeLine(std::string& line);

    int fd_;
    int stopFd_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace orvel::cli
