#pragma once

#include <QDialog>
#include <string>

#include "ui/message_box.h"

namespace orvel::ui {

class Cp932LineEdit;

// Asks for the startup password. exec() returns Accepted when the typed text equals the stored
// one; a wrong password (after its box) and Cancel both return Rejected: the program then quits.
class StartupPasswordDialog : public QDialog {
    Q_OBJECT
public:
    StartupPasswordDialog(std::string storedPassword, MessageBoxFunction showBox = ExecMessageBox,
                          QWidget* parent = nullptr);

    void accept() override;

private:
    std::string storedPassword_;
    MessageBoxFunction showBox_;
    Cp932LineEdit* password_;
};

}  // namespace orvel::ui
