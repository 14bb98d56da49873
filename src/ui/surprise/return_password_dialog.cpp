#include "ui/surprise/return_password_dialog.h"

#include <utility>

#include "ui/widgets/cp932_line_edit.h"

namespace orvel::ui {
namespace {
// Up to 8 characters may be typed; the record keeps at most 6 bytes, so a longer entry never
// matches.
constexpr std::size_t PromptBytes = 8;
}  // namespace

ReturnPasswordDialog::ReturnPasswordDialog(std::string storedPassword, MessageBoxFunction showBox, QWidget* parent)
    : PasswordPromptDialog(std::move(storedPassword), std::move(showBox), QStringLiteral("パスワード"), PromptBytes,
                           false, parent) {
    setObjectName(QStringLiteral("returnPasswordDialog"));
}

void ReturnPasswordDialog::accept() {
    if (typedMatches()) {
        QDialog::accept();
        return;
    }
    tell(QStringLiteral("パスワードが違います。"), QStringLiteral("パスワード入力エラー"));
    passwordBox()->selectAll();
    passwordBox()->setFocus();
}

}  // namespace orvel::ui
