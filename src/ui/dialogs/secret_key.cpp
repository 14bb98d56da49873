/*
 * The caution text shown when a typed secret key is refused; the first-run dialog shows it.
 */
#include "ui/dialogs/secret_key.h"

namespace orvel::ui {

QString WrongKeyLengthText() { return QStringLiteral("秘密鍵の長さは８文字である必要があります"); }

}  // namespace orvel::ui
