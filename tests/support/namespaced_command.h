#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace orvel::test {

// The full path of a program on PATH or in the system directories (where root's tools live,
// and PATH may leave them out); empty when it is not installed.
inline std::string FindProgram(const std::string& name) {
    std::istringstream directories(std::string(std::getenv("PATH") ? std::getenv("PATH") : "") + ":/usr/sbin:/sbin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const auto path = std::filesystem::path(directory) / name;
        if (!directory.empty() && ::access(path.c_str(), X_OK) == 0) return path.string();
    }
    return {};
}

// Starts `argv` (argv[0] a full path) inside the network namespace `netns` (-1: this
// process's own), its output appended to `output`. It is killed when the thread that started
// it ends, so that a test that dies leaves no such process behind.
inline pid_t Spawn(const std::vector<std::string>& argv, int netns, const std::string& output = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (netns >= 0 && ::setns(netns, CLONE_NEWNET) != 0) ::_exit(126);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (out < 0 || nothing < 0) ::_exit(126);
    ::dup2(nothing, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Runs `argv` to its end, as Spawn does; true when it succeeded.
inline bool Run(const std::vector<std::string>& argv, int netns = -1) {
    const pid_t pid = Spawn(argv, netns);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orvel::test
