#pragma once

#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "ui/dialogs/ask_file_name.h"
#include "ui/dialogs/message_box.h"

namespace orvel::ui {

// The "ログの保存" button: asks for a file, offering the dated log name, and appends the whole
// log there.
class ChatLogSaver {
public:
    explicit ChatLogSaver(AskFileNameFunction askFileName = AskFileName, MessageBoxFunction showBox = ExecMessageBox);

    // True when the log was written; a cancel and a failed write each say so in a box.
    bool saveByHand(QWidget* owner, const std::filesystem::path& dir, std::string_view logPrefix,
                    std::span<const std::string> lines, const std::tm& localNow) const;

private:
    AskFileNameFunction askFileName_;
    MessageBoxFunction showBox_;
};

}  // namespace orvel::ui
