#pragma once

namespace orvel::cli {

// What orvel-cli's exit status tells a script.
enum ExitStatus : int {
    Success = 0,
    Failure = 1,      // a file that could not be read or written, a port that could not be opened
    Refused = 2,      // an input that was refused; the reason is on standard error
    NotAdmitted = 3,  // a client that did not get into the room
};

}  // namespace orvel::cli
