#include "store/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/address_book.h"
#include "store/file_io.h"
#include "store/preferences.h"
#include "store/settings_file.h"
#include "store/user_dictionary.h"

namespace orvel {
namespace {

bool IsLeftOverTemporary(const std::string& name) {
    for (const char* stored : {SettingsFileName, AddressBookFileName, DictionaryFileName, PreferencesFileName})
        if (IsTemporaryOf(name, stored)) return true;
    return false;
}

// Only the lock's holder may do this: another writer's save may be under way otherwise.
void RemoveLeftOverTemporaries(const std::filesystem::path& dir) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        if (IsLeftOverTemporary(entry.path().filename().string())) std::filesystem::remove(entry.path(), ignored);
}

}  // namespace

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

DirectoryLock::Outcome DirectoryLock::Take(const std::filesystem::path& dir, std::string& error) {
    const std::filesystem::path file = dir / DirectoryLockFileName;
    // Close-on-exec, so that a program started from here does not keep the lock after we end.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::HeldByAnother;
        error = "cannot lock " + file.string() + ": " + std::strerror(why);
        return Outcome::Failed;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    RemoveLeftOverTemporaries(dir);
    return Outcome::Taken;
}

}  // namespace orvel
