/*
 * Saves the chat log by hand. It asks for a file name through the injected asker, starting from
 * the dated log name in the given folder. It then appends the lines with AppendChatLog, and shows
 * a box on either a cancel or a failed write.
 */
#include "ui/dialogs/chat_log_saver.h"

#include <QDir>
#include <QFile>

#include "store/chat_log.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {

ChatLogSaver::ChatLogSaver(AskFileNameFunction askFileName, MessageBoxFunction showBox)
    : askFileName_(std::move(askFileName)), showBox_(std::move(showBox)) {}

bool ChatLogSaver::saveByHand(QWidget* owner, const std::filesystem::path& dir, std::string_view logPrefix,
                              std::span<const std::string> lines, const std::tm& localNow) const {
    // The path's native bytes become a QString through Qt's file-name decoding; encodeName below
    // reverses it.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(dir.string()));
    const QString initial = QDir(folder).filePath(FromCp932(ChatLogFileName(logPrefix, localNow)));
    const std::optional<QString> chosen = askFileName_(owner, initial, FileKind::SaveText);
    if (!chosen) {
        // The cancel notice is shown without an owner, while the error box below uses `owner`.
        showBox_(nullptr, {QStringLiteral("保存は取消されました"), QStringLiteral("メッセージ"), QMessageBox::NoIcon,
                           QMessageBox::Ok, {}});
        return false;
    }
    std::string error;
    // AppendChatLog fills `error` on failure, and that text goes into the box as its detail.
    if (AppendChatLog(QFile::encodeName(*chosen).toStdString(), lines, localNow, error)) return true;
    showBox_(owner, {QStringLiteral("ログを保存できませんでした。"), QStringLiteral("エラー"), QMessageBox::Critical,
                     QMessageBox::Ok, QString::fromStdString(error)});
    return false;
}

}  // namespace orvel::ui
