/*
 * Converts between a key box's CP932 bytes and a Key: fewer than KeySize bytes give no key. A
 * stored key is shown through TextUpTo, capped at KeySize bytes.
 */
#include "ui/secret_key.h"

#include <algorithm>

#include "store/cp932.h"

namespace orvel::ui {

std::optional<Key> SecretKeyFrom(std::string_view boxBytes) {
    if (boxBytes.size() < KeySize) return std::nullopt;
    Key key{};
    std::copy_n(boxBytes.begin(), KeySize, key.begin());
    return key;
}

std::string KeyText(const Key& key) {
    return std::string(TextUpTo(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), KeySize));
}

QString WrongKeyLengthText() { return QStringLiteral("秘密鍵の長さは８文字である必要があります"); }

}  // namespace orvel::ui
