#pragma once

#include <QString>

namespace orvel::ui {

// "秘密鍵の長さは８文字である必要があります"
QString WrongKeyLengthText();

}  // namespace orvel::ui
