#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"

namespace orvel::cli {

// init, settings, friends, phrases: the stored files of `dir` without a window. Texts on the
// streams are UTF-8.
int RunDataCommand(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

bool IsDataCommand(const std::string& name);

}  // namespace orvel::cli
