/*
 * Runs the given save and, only when it returns false, shows the error text it filled in; the
 * box's answer is ignored.
 */
#include "ui/dialogs/settings_save.h"

#include <string>

namespace orvel::ui {

void SaveSettingsOrSay(const SaveFunction& save, const MessageBoxFunction& showBox, QWidget* owner) {
    std::string error;
    if (save(error)) return;
    showBox(owner, {QStringLiteral("ユーザー設定ファイルのオープンに失敗しました。"), QStringLiteral("エラー"),
                    QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, QString::fromStdString(error)});
}

}  // namespace orvel::ui
