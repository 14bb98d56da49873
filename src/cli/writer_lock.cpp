#include "cli/writer_lock.h"

#include <string>

#include "cli/data_commands.h"

namespace orvel::cli {

int TakeWriterLock(DirectoryLock& lock, const std::filesystem::path& dir, std::ostream& err) {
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
