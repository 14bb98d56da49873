#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/key.h"

namespace orvel::ui {

// The key a box holds: its first 8 bytes, which must be there; a longer entry is cut.
std::optional<Key> SecretKeyFrom(std::string_view boxBytes);

// A stored key as a box shows it: its bytes up to the first zero.
std::string KeyText(const Key& key);

// "秘密鍵の長さは８文字である必要があります"
QString WrongKeyLengthText();

}  // namespace orvel::ui
