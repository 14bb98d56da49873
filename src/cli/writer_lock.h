#pragma once

#include <filesystem>
#include <ostream>

#include "store/directory_lock.h"

namespace orvel::cli {

// Takes `lock` on `dir` for a command that writes there. Returns 0 when it holds the lock;
// otherwise the exit status, after one line on `err` that says why.
int TakeWriterLock(DirectoryLock& lock, const std::filesystem::path& dir, std::ostream& err);

}  // namespace orvel::cli
