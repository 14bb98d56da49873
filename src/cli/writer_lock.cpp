#include "cli/writer_lock.h"

#include <string>

#include "cli/data_commands.h"

namespace orvel::cli {

int TakeWriterLock(DirectoryLock& lock, const std::filesystem::path& dir, std::ostream& err) {
    // A data directory of its own, readable by its owner only, as the files in it are.
    std::error_code made;
    if (std::filesystem::create_directories(dir, made))
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, made);
    std::string error;
    switch (lock.Take(dir, error)) {
        case DirectoryLock::Outcome::Taken: return Success;
        case DirectoryLock::Outcome::HeldByAnother:
            err << "orvel-cli: another orvel or orvel-cli is writing in " << dir.string()
                << "; try again once it has ended\n";
            return Refused;
        case DirectoryLock::Outcome::Failed: break;
    }
    err << "orvel-cli: " << error << '\n';
    return Failure;
}

}  // namespace orvel::cli
