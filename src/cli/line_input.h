#pragma once

#include <chrono>
#include <string>

namespace orvel::cli {

// Lines from a file descriptor, waiting at most a given time for each, so that a loop reading
// them can also notice a session that ended meanwhile.
class LineInput {
public:
    explicit LineInput(int fd) : fd_(fd) {}
    enum class Result { Line, NothingYet, End };
    Result Next(std::string& line, std::chrono::milliseconds wait);

private:
    bool TakeLine(std::string& line);

    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace orvel::cli
