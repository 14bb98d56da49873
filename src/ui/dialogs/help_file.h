#pragma once

#include <QString>
#include <optional>

namespace orvel::ui {

// The help page to open: help/index.htm in `currentDir` first, else the copy shipped beside
// the program (`programDir`/help, or ../share/orvel/help once installed); nothing when none
// of them exists.
std::optional<QString> HelpFilePath(const QString& currentDir, const QString& programDir);

}  // namespace orvel::ui
