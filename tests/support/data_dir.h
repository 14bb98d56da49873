#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/data_commands.h"

namespace orvel::test {

// Sets up a data directory with orvel-cli's data commands, in order; what the first failing one
// wrote to its error stream, or empty when all succeeded.
inline std::string PrepareDataDir(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& commands) {
    for (const auto& args : commands) {
        std::ostringstream out, err;
        if (cli::RunDataCommand(dir, args, out, err) != 0) return err.str().empty() ? "a data command failed" : err.str();
    }
    return {};
}

}  // namespace orvel::test
