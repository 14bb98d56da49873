// Lines typed into the terminal chat, through a real pipe.
#include "cli/line_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace orvel::cli {
namespace {

using Result = LineInput::Result;
using namespace std::chrono_literals;

// Owns both ends of an anonymous pipe. The destructor closes whichever ends are still open, so
// CloseWriting sets its end to -1 to keep it from being closed a second time.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void Write(const std::string& text) { ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void CloseWriting() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

// Calls Next until it reports End and keeps only Line results. Any other result just loops again
// with a fresh one-second wait.
std::vector<std::string> AllLines(LineInput& input) {
    std::vector<std::string> lines;
    std::string line;
    for (Result r; (r = input.Next(line, 1000ms)) != Result::End;)
        if (r == Result::Line) lines.push_back(line);
    return lines;
}

TEST(LineInput, LinesWhateverTheirEndsAndALastOneWithoutItsLineFeed) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"line feeds", "one\ntwo\n", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"no line feed at the end", "one\ntwo", {"one", "two"}},
        {"empty lines kept", "\n\nthree\n", {"", "", "three"}},
        {"a line longer than one read", std::string(10000, 'x') + "\n", {std::string(10000, 'x')}},
    };
    // Each case writes all its bytes and closes the writing end before reading. That end of input
    // is what lets a last line with no line feed, such as "two", still come out as a line.
    for (const Case& c : cases) {
        Pipe pipe;
        pipe.Write(c.typed);
        pipe.CloseWriting();
        LineInput input(pipe.fds[0]);
        EXPECT_EQ(AllLines(input), c.lines) << c.what;
    }
}

TEST(LineInput, NothingYetUntilALineArrivesAndStoppedOnceTheStopIsReady) {
    Pipe typed, stop;
    // The second descriptor is a stop pipe. Once it holds a byte, Next reports Stopped even though
    // a whole line is waiting on the typed pipe, as the last step shows.
    LineInput input(typed.fds[0], stop.fds[0]);
    std::string line;
    EXPECT_EQ(input.Next(line, 10ms), Result::NothingYet);
    typed.Write("half");
    EXPECT_EQ(input.Next(line, 10ms), Result::NothingYet) << "a line is whole only with its line feed";
    typed.Write(" and half\n");
    ASSERT_EQ(input.Next(line, 1000ms), Result::Line);
    EXPECT_EQ(line, "half and half");
    stop.Write("x");
    typed.Write("unread\n");
    EXPECT_EQ(input.Next(line, 1000ms), Result::Stopped);
}

}  // namespace
}  // namespace orvel::cli
