#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace orvel::ui {

// Kinds of file question: a log to save, an application to start, any file.
enum class FileKind { SaveText = 0, Executable = 3, Any = 4 };

// The filters of a kind, as QFileDialog takes them; the first is selected at first.
QStringList FileNameFilters(FileKind kind);

// Asks for a file name with `initialName` in the name box: a save dialog for SaveText, an open
// dialog otherwise (an unknown kind uses SaveText's filters). An existing file is taken without
// an overwrite question. nullopt when cancelled.
std::optional<QString> AskFileName(QWidget* owner, const QString& initialName, FileKind kind);

using AskFileNameFunction = std::function<std::optional<QString>(QWidget* owner, const QString& initialName, FileKind kind)>;

}  // namespace orvel::ui
