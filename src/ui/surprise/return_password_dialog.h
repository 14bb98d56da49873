#pragma once

#include <string>

#include "ui/dialogs/password_prompt_dialog.h"

namespace orvel::ui {

// Asked before the windows come back from the tray. exec() returns Accepted only once the
// stored password is typed; a wrong one shows "パスワードが違います。" and the dialog stays for
// another try. There is no Cancel: Escape or closing returns Rejected.
class ReturnPasswordDialog : public PasswordPromptDialog {
    Q_OBJECT
public:
    ReturnPasswordDialog(std::string storedPassword, MessageBoxFunction showBox = ExecMessageBox,
                         QWidget* parent = nullptr);

    void accept() override;
};

}  // namespace orvel::ui
