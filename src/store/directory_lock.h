#pragma once

#include <filesystem>
#include <string>

namespace orvel {

// The one writer of a data directory. A program that writes its files at exit would otherwise
// write over what another wrote meanwhile; the second one is refused instead. The lock is an
// flock on a file in the directory, so it ends with the process however the process ends.
class DirectoryLock {
public:
    enum class Outcome { Taken, HeldByAnother, Failed };

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock without waiting, then removes the temporary files that saves interrupted
    // before. Failed (with `error`) when the lock file cannot be opened.
    Outcome Take(const std::filesystem::path& dir, std::string& error);
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

inline constexpr char DirectoryLockFileName[] = ".orvel.lock";

}  // namespace orvel
