#pragma once

#include "ui/dialogs/message_box.h"
#include "ui/dialogs/save_function.h"

namespace orvel::ui {

// Saves the settings; a failure shows "ユーザー設定ファイルのオープンに失敗しました。" (caption
// "エラー", OK and Cancel, the reason below) and goes no further: the caller carries on alike.
void SaveSettingsOrSay(const SaveFunction& save, const MessageBoxFunction& showBox, QWidget* owner);

}  // namespace orvel::ui
