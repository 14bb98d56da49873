/*
 * Wraps POSIX file I/O for the stored files. It reads a bounded prefix of a file, appends without
 * syncing, and replaces whole files: each new image goes to a flushed temporary file in the same
 * directory, is renamed over its target, and the directory is then synced. Descriptor closes its
 * file descriptor on scope exit unless Close has already done so. Temporary names follow one
 * pattern, which IsTemporaryOf recognizes.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace orvel {
namespace {

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failing close (a delayed write error) can be reported.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Keeps writing after short writes and retries on EINTR. On failure, errno is left as the write
// set it.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// mkostemp fills in the X's.
constexpr std::string_view TemporarySuffix = ".XXXXXX";

// For example, "dir/scf.bsc" becomes "dir/.scf.bsc.XXXXXX". Keeping the temporary in the same
// directory means the later rename never crosses file systems.
std::string TemporaryPattern(const std::filesystem::path& path) {
    return (path.parent_path() / ("." + path.filename().string() + std::string(TemporarySuffix))).string();
}

// Creates the temporary file beside `path`, complete and flushed; its name, or nothing with
// `error` set.
std::optional<std::string> WriteTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                          std::string& error) {
    std::string temp = TemporaryPattern(path);
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // mkostemp creates the file 0600
    if (fd.get() < 0) {
        error = Describe(path, "cannot create a temporary file beside", errno);
        return std::nullopt;
    }
    const bool written = WriteAll(fd.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size()) &&
                         ::fsync(fd.get()) == 0;
    // Saved before Close, which may overwrite errno. The reported error is the write or fsync
    // error, or the close error when only closing failed.
    const int writeErrno = errno;
    if (!fd.Close() || !written) {
        error = Describe(path, "cannot write", written ? errno : writeErrno);
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

// Starts at `from` because temporaries before it have already been renamed onto their targets.
void RemoveAll(const std::vector<std::string>& temporaries, std::size_t from) {
    for (std::size_t i = from; i < temporaries.size(); ++i) ::unlink(temporaries[i].c_str());
}

// The renames last through a power cut only once the directory itself is on disk.
bool SyncDirectory(const std::filesystem::path& dir, std::string& error) {
    // An empty parent path means the current directory.
    Descriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        error = Describe(dir, "cannot write", errno);
        return false;
    }
    return true;
}

}  // namespace

// Reads until `maxBytes` or end of file, retrying on EINTR, and then shrinks the bytes to what was
// read. For example, a 100-byte file with a limit of 6804 yields 100 bytes. Only ENOENT counts as
// Missing.
FileRead ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = (errno == ENOENT) ? FileRead::Status::Missing : FileRead::Status::Failed;
        result.error = Describe(path, "cannot open", errno);
        return result;
    }
    result.bytes.resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = FileRead::Status::Failed;
            result.error = Describe(path, "cannot read", errno);
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.bytes.resize(got);
    result.status = FileRead::Status::Read;
    return result;
}

// All temporaries are written before any rename, so a write failure leaves every target untouched.
// A failed rename leaves the earlier targets already replaced.
bool ReplaceFiles(std::span<const FileImage> files, std::string& error) {
    std::vector<std::string> temporaries;
    for (const FileImage& file : files) {
        auto temp = WriteTemporary(file.path, file.bytes, error);
        if (!temp) {
            RemoveAll(temporaries, 0);
            return false;
        }
        temporaries.push_back(std::move(*temp));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            error = Describe(files[i].path, "cannot replace", errno);
            RemoveAll(temporaries, i);
            return false;
        }
    }
    // Only the first file's directory is synced. An empty list returns true without syncing
    // anything.
    return files.empty() || SyncDirectory(files.front().path.parent_path(), error);
}

bool ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const FileImage file{path, bytes};
    return ReplaceFiles(std::span(&file, 1), error);
}

// Matches a dot, the exact file name, and then a dot followed by six further characters, which are
// checked only by length. For "scf.bsc", that is 1 + 7 + 7 = 15 characters, as in
// ".scf.bsc.abc123".
bool IsTemporaryOf(std::string_view entryName, std::string_view fileName) {
    return entryName.size() == 1 + fileName.size() + TemporarySuffix.size() && entryName.front() == '.' &&
           entryName.substr(1, fileName.size()) == fileName && entryName[1 + fileName.size()] == '.';
}

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    // O_APPEND puts each write at the current end of the file. A file created here gets mode 0600.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        error = Describe(path, "cannot open", errno);
        return false;
    }
    // No fsync: the room's own thread appends the oldest lines of a long chat, and must not wait
    // for the disk.
    if (!WriteAll(fd.get(), bytes.data(), bytes.size())) {
        error = Describe(path, "cannot write", errno);
        return false;
    }
    // Close is checked because a delayed write error may show up only at close.
    if (!fd.Close()) {
        error = Describe(path, "cannot write", errno);
        return false;
    }
    return true;
}

}  // namespace orvel
