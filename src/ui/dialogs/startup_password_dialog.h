#pragma once

#include <string>

#include "ui/dialogs/password_prompt_dialog.h"

namespace orvel::ui {

// Asks for the startup password. exec() returns Accepted when the typed text equals the stored
// one; a wrong password (after its box) and Cancel both return Rejected: the program then quits.
class StartupPasswordDialog : public PasswordPromptDialog {
    Q_OBJECT
public:
    StartupPasswordDialog(std::string storedPassword, MessageBoxFunction showBox = ExecMessageBox,
                          QWidget* parent = nullptr);

    void accept() override;
};

}  // namespace orvel::ui
