/*
 * Runs a program with its standard input fed through one pipe and its output and error collected
 * through another. WaitFor and Wait read into one shared buffer, and WaitFor moves a cursor past
 * each match. Wait reaps the child; the destructor kills a child that Wait did not see end.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace orvel::test {

// A program run with its standard input fed by the test and its output collected.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        // The child copies the pipe ends onto descriptors 0, 1 and 2. Only those copies lose
        // O_CLOEXEC and survive execv. argv[0] must be a full path, and exit code 127 means exec
        // failed.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends are closed here so that the child's exit gives this reader end of file.
        input_ = in[1];
        output_ = out[0];
    }
    ~ChildProcess() {
        // Input is closed first so a child reading to end of file can stop by itself before being
        // killed.
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Type(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(input_, text.data(), text.size()) < 0) return;
    }
    void Signal(int number) { ::kill(pid_, number); }
    void CloseInput() {
        ::close(input_);
        input_ = -1;
    }

    // Waits up to 20 s until the output holds `text` (after what earlier waits consumed).
    bool WaitFor(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Searching from consumed_ makes a repeated wait need a new occurrence: in output "ab ab",
        // two waits for "ab" end at 2 and then at 5.
        while (output_text_.find(text, consumed_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            ReadSome(100);
        }
        consumed_ = output_text_.find(text, consumed_) + text.size();
        return true;
    }
    const std::string& Output() const { return output_text_; }

    // The exit status, waiting up to 20 s; -1 if it did not end.
    int Wait() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // Output is drained while waiting so a child blocked on a full pipe can exit. After
            // reaping, the rest is read until 10 ms pass with nothing.
            ReadSome(10);
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                while (ReadSome(10)) {
                }
                // A child ended by a signal reports 128.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                return status_;
            }
        }
        return -1;
    }

private:
    bool ReadSome(int waitMs) {
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n <= 0) return false;
        output_text_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int status_ = -1;
    std::string output_text_;
    std::size_t consumed_ = 0;
};

}  // namespace orvel::test
