#pragma once

#include <QDialog>
#include <cstddef>
#include <string>

#include "ui/dialogs/message_box.h"

namespace orvel::ui {

class Cp932LineEdit;

// A password question: a text, a hidden box and OK (with "キャンセル" when asked for). What
// a wrong password does is the subclass's accept().
class PasswordPromptDialog : public QDialog {
    Q_OBJECT
protected:
    PasswordPromptDialog(std::string storedPassword, MessageBoxFunction showBox, const QString& prompt,
                         std::size_t boxBytes, bool withCancel, QWidget* parent);

    // Byte for byte, case and all.
    bool typedMatches() const;
    // A box without icon, OK only, over this dialog.
    void tell(const QString& text, const QString& caption);
    Cp932LineEdit* passwordBox() const { return password_; }

private:
    std::string storedPassword_;
    MessageBoxFunction showBox_;
    Cp932LineEdit* password_;
};

}  // namespace orvel::ui
