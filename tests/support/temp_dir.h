/*
 * Creates a unique directory under the system temp path with mkdtemp and removes it with all its
 * contents on destruction, with helpers that read and write whole files as bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvel::test {

// A fresh directory that is removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvel-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // Errors are ignored so that the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file gives an empty vector, since the stream then yields nothing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // trunc drops whatever the file held before.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace orvel::test
