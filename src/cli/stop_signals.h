#pragma once

#include <signal.h>

#include <array>

namespace orvel::cli {

// SIGINT, SIGTERM and SIGHUP become a byte on a pipe that the input loop watches, so that they
// end a chat as /quit does (the leave request, the saves of the exit) instead of killing it.
// The handler only writes that byte. The handlers before are put back when this ends.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once one of the signals came.
    int Fd() const { return pipe_[0]; }

private:
    static constexpr std::array<int, 3> Signals{SIGINT, SIGTERM, SIGHUP};
    std::array<int, 2> pipe_{-1, -1};
    std::array<struct sigaction, Signals.size()> previous_{};
};

}  // namespace orvel::cli
