#include "ui/dialogs/ask_file_name.h"

#include <QFileDialog>

namespace orvel::ui {
namespace {

// What the person reads and the pattern it stands for. "All Files(*.*)" matches with "*":
// many files have no dot.
struct Filter {
    const char* shown;
    const char* pattern;
};

QString FilterText(const Filter& f) {
    // The dialog hides the last parenthesis, so the person sees exactly `shown`.
    return QString::fromUtf8(f.shown) + QStringLiteral(" (") + QString::fromLatin1(f.pattern) + QLatin1Char(')');
}

}  // namespace

QStringList FileNameFilters(FileKind kind) {
    static const Filter text{"テキストファイル(*.txt)", "*.txt"};
    static const Filter all{"All Files(*.*)", "*"};
    static const Filter exe{"実行ファイル(*.exe)", "*.exe"};
    static const Filter com{"実行ファイル(*.com)", "*.com"};
    static const Filter bat{"バッチファイル(*.bat)", "*.bat"};
    if (kind == FileKind::Executable) return {FilterText(exe), FilterText(com), FilterText(bat), FilterText(all)};
    if (kind == FileKind::Any) return {FilterText(all)};
    return {FilterText(text), FilterText(all)};
}

std::optional<QString> AskFileName(QWidget* owner, const QString& initialName, FileKind kind) {
    QFileDialog dialog(owner);
    // Qt's own dialog, for the same filter texts and name box on every desktop.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                      QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(kind == FileKind::SaveText ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind == FileKind::SaveText ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(FileNameFilters(kind));
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace orvel::ui
