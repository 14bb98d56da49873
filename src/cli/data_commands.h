#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace orvel::cli {

enum ExitStatus : int { Success = 0, Failure = 1, Refused = 2 };

// init, settings, friends, phrases: the stored files of `dir` without a window. Texts on the
// streams are UTF-8.
int RunDataCommand(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

bool IsDataCommand(const std::string& name);

}  // namespace orvel::cli
