#pragma once

#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "store/save_outcome.h"
#include "store/settings_record.h"

namespace orvel {

// The local time now, for the file name and the header.
std::tm LocalTimeNow();

// `logPrefix` then the local date as YYYYMMDD.txt, e.g. ov20000203.txt. A slash in the prefix
// becomes an underscore, so the log always lands in the data directory.
std::string ChatLogFileName(std::string_view logPrefix, const std::tm& localNow);

// The header, a blank line and every line, in cp932 with CR LF line ends as a Windows text file
// has them (a line that holds CR LF itself comes out as CR CR LF).
std::string ChatLogText(std::span<const std::string> lines, const std::tm& localNow);

// Appends the whole log to `file`, creating it when missing.
bool AppendChatLog(const std::filesystem::path& file, std::span<const std::string> lines, const std::tm& localNow,
                   std::string& error);

// The save at exit: to the dated file in `dir`, unless automatic saving is switched off.
SaveOutcome SaveChatLogAutomatically(const std::filesystem::path& dir, const SettingsRecord& settings,
                                     std::span<const std::string> lines, const std::tm& localNow, std::string& error);

}  // namespace orvel
