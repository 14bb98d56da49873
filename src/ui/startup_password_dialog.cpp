/*
 * Prompts for the startup password in a masked CP932 box and compares the typed bytes with the
 * stored ones on OK. A match accepts the dialog; any other text shows a box and then rejects.
 */
#include "ui/startup_password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/cp932_line_edit.h"
#include "ui/ok_cancel_buttons.h"

namespace orvel::ui {
namespace {
// The prompt takes a little more than a stored password can hold; such a text never matches.
constexpr std::size_t PromptBytes = 10;
}  // namespace

StartupPasswordDialog::StartupPasswordDialog(std::string storedPassword, MessageBoxFunction showBox, QWidget* parent)
    : QDialog(parent),
      storedPassword_(std::move(storedPassword)),
      showBox_(std::move(showBox)),
      password_(new Cp932LineEdit(PromptBytes, this)) {
    setWindowTitle(QStringLiteral("パスワード"));
    auto* label = new QLabel(QStringLiteral("このソフトを起動するにはパスワードの入力が必要です。"), this);
    label->setBuddy(password_);
    password_->setObjectName(QStringLiteral("passwordEdit"));
    password_->setAccessibleName(QStringLiteral("パスワード"));
    password_->setEchoMode(QLineEdit::Password);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(password_);
    layout->addWidget(buttons);
}

void StartupPasswordDialog::accept() {
    // This is exact byte equality, so an empty stored password matches only an empty box.
    if (password_->cp932() == storedPassword_) {
        QDialog::accept();
        return;
    }
    showBox_(this, {QStringLiteral("パスワードが違います。終了します。"), QStringLiteral("起動時エラー"),
                    QMessageBox::NoIcon, QMessageBox::Ok, {}});
    // Rejecting after the box makes exec() return Rejected, the same as Cancel.
    reject();
}

}  // namespace orvel::ui
