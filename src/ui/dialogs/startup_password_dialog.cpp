#include "ui/dialogs/startup_password_dialog.h"

namespace orvel::ui {
namespace {
// The prompt takes a little more than a stored password can hold; such a text never matches.
constexpr std::size_t PromptBytes = 10;
}  // namespace

StartupPasswordDialog::StartupPasswordDialog(std::string storedPassword, MessageBoxFunction showBox, QWidget* parent)
    : PasswordPromptDialog(std::move(storedPassword), std::move(showBox),
                           QStringLiteral("このソフトを起動するにはパスワードの入力が必要です。"), PromptBytes, true, parent) {}

void StartupPasswordDialog::accept() {
    if (typedMatches()) {
        QDialog::accept();
        return;
    }
    tell(QStringLiteral("パスワードが違います。終了します。"), QStringLiteral("起動時エラー"));
    reject();
}

}  // namespace orvel::ui
