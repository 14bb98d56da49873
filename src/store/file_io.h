#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

struct FileRead {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;  // at most the size asked for
    std::string error;                // why it failed
};

// Reads at most `maxBytes` from the start of the file.
FileRead ReadFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces the file in one step: a crash or a full disk leaves the old file or the new one,
// never a mix. The file is readable by its owner only. On failure returns false and sets
// `error`; the old file is untouched.
bool ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

struct FileImage {
    std::filesystem::path path;
    std::span<const std::uint8_t> bytes;
};

// Replaces files that only make sense together (one enciphered with a key the other holds):
// every new file is complete and flushed before the first is renamed, so a failure while
// writing leaves all the old files. Only a crash or a failing rename between the renames can
// part them.
bool ReplaceFiles(std::span<const FileImage> files, std::string& error);

// True when `entryName` is the name a replacement of `fileName` gives its temporary file; one
// left behind is what an interrupted save leaves.
bool IsTemporaryOf(std::string_view entryName, std::string_view fileName);

// Appends to the file, creating it (owner-only) when missing.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace orvel
