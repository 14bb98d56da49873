#include "ui/dialogs/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace orvel::ui {

// Tries the three candidates in order and returns the first that is a regular file, so a directory
// named index.htm is skipped. The path comes back canonical, with ".." and links resolved.
std::optional<QString> HelpFilePath(const QString& currentDir, const QString& programDir) {
    const QString page = QStringLiteral("help/index.htm");
    const QString candidates[] = {QDir(currentDir).filePath(page), QDir(programDir).filePath(page),
                                  QDir(programDir).filePath(QStringLiteral("../share/orvel/") + page)};
    for (const QString& candidate : candidates) {
        const QFileInfo file(QDir::cleanPath(candidate));
        if (file.isFile()) return file.canonicalFilePath();
    }
    return std::nullopt;
}

}  // namespace orvel::ui
