/*
 * Base of the password prompts. It builds the label, a masked CP932 box and either OK alone or OK
 * and Cancel. It gives subclasses the match check and a plain message helper. What OK does is left
 * to the subclass's accept().
 */
#include "ui/dialogs/password_prompt_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/named.h"
#include "ui/widgets/ok_cancel_buttons.h"

namespace orvel::ui {
namespace {

// Used when withCancel is false. Only accepted() is wired, and it goes through the dialog's
// accept(), which the subclass overrides.
QDialogButtonBox* OkButton(QDialog* dialog) {
    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok, dialog), "buttons", QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    return buttons;
}

}  // namespace

PasswordPromptDialog::PasswordPromptDialog(std::string storedPassword, MessageBoxFunction showBox,
                                           const QString& prompt, std::size_t boxBytes, bool withCancel,
                                           QWidget* parent)
    : QDialog(parent),
      storedPassword_(std::move(storedPassword)),
      showBox_(std::move(showBox)),
      password_(Named(new Cp932LineEdit(boxBytes, this), "passwordEdit", QStringLiteral("パスワード"))) {
    setWindowTitle(QStringLiteral("パスワード"));
    password_->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(prompt, this);
    label->setBuddy(password_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(password_);
    layout->addWidget(withCancel ? OkCancelButtons(this) : OkButton(this));
}

// The typed text is converted to CP932 bytes before the compare; an empty box matches only an
// empty stored password.
bool PasswordPromptDialog::typedMatches() const { return password_->cp932() == storedPassword_; }

void PasswordPromptDialog::tell(const QString& text, const QString& caption) {
    showBox_(this, {text, caption, QMessageBox::NoIcon, QMessageBox::Ok, {}});
}

}  // namespace orvel::ui
