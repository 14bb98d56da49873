#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace orvel::ui {

// Kinds of file question: a log to save, an application to start, any file.
inline constexpr int SaveTextFileKind = 0;
inline constexpr int ExecutableFileKind = 3;
inline constexpr int AnyFileKind = 4;

// The filters of a kind, as QFileDialog takes them; the first is selected at first.
QStringList FileNameFilters(int kind);

// Asks for a file name with `initialName` in the name box: a save dialog for kind 0, an open
// dialog otherwise (unknown kinds use kind 0's filters). An existing file is taken without an
// overwrite question. nullopt when cancelled.
std::optional<QString> AskFileName(QWidget* owner, const QString& initialName, int kind);

using AskFileNameFunction = std::function<std::optional<QString>(QWidget* owner, const QString& initialName, int kind)>;

}  // namespace orvel::ui
