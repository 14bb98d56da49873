/*
 * Collects a handle name and the user's own secret key on first start, and writes them into the
 * settings record only when OK is pressed with a key that app::SecretKeyFrom accepts. run() builds
 * the dialog with the real message box and reports whether it was accepted. accept() checks the
 * key, stores both fields, applies the first-run defaults and only then closes, so a cancelled
 * dialog leaves the record as it was.
 */
#include "ui/dialogs/first_run_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "cipher/key.h"
#include "store/settings_file.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/ok_cancel_buttons.h"
#include "app/settings_checks.h"
#include "ui/dialogs/secret_key.h"

namespace orvel::ui {

FirstRunDialog::FirstRunDialog(SettingsRecord& record, MessageBoxFunction showBox, QWidget* parent)
    : QDialog(parent),
      record_(record),
      showBox_(std::move(showBox)),
      nameEdit_(new Cp932LineEdit(field::handleName.maxBytes, this)),
      keyEdit_(new Cp932LineEdit(KeySize, this)) {
    setWindowTitle(QStringLiteral("初期情報入力(^_^)"));
    auto* nameLabel = new QLabel(QStringLiteral("ハンドルネーム（後で変更できます）"), this);
    auto* keyLabel = new QLabel(QStringLiteral("あなたの秘密鍵\n  後で変更できますのでとりあえず仮のキーを考えて入力してください。\n"
                                               "半角８文字分、全角の場合は４文字分入力してください。"),
                                this);
    nameLabel->setBuddy(nameEdit_);
    keyLabel->setBuddy(keyEdit_);
    nameEdit_->setObjectName(QStringLiteral("handleNameEdit"));
    nameEdit_->setAccessibleName(QStringLiteral("ハンドルネーム"));
    keyEdit_->setObjectName(QStringLiteral("ownKeyEdit"));
    keyEdit_->setAccessibleName(QStringLiteral("あなたの秘密鍵"));

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(nameEdit_);
    layout->addWidget(keyLabel);
    layout->addWidget(keyEdit_);
    layout->addWidget(buttons);
}

bool FirstRunDialog::run(SettingsRecord& record, QWidget* parent) {
    FirstRunDialog dialog(record, ExecMessageBox, parent);
    return dialog.exec() == QDialog::Accepted;
}

void FirstRunDialog::accept() {
    const std::optional<Key> key = app::SecretKeyFrom(keyEdit_->cp932());
    // When no key can be made from the typed bytes, a caution is shown and the dialog stays open
    // with nothing stored.
    if (!key) {
        showBox_(this, CautionBox(WrongKeyLengthText()));
        return;
    }
    record_.Set(field::handleName, nameEdit_->cp932());
    record_.Set(field::ownKey, *key);
    // Runs before QDialog::accept, so the record already holds the name, the key and the defaults
    // when run() returns true.
    ApplyFirstRunDefaults(record_);
    QDialog::accept();
}

}  // namespace orvel::ui
