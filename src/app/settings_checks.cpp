/*
 * The checks a settings change runs in every front end: the client-count range, the key taken from
 * an entry, and the key shown back as text.
 */
#include "app/settings_checks.h"

#include <algorithm>

#include "store/cp932.h"

namespace orvel::app {

ClientCountCheck CheckClientCount(std::uint32_t clients) {
    // 0 is TooFew, 13 is TooMany, and 1 to 12 fit.
    if (clients > MostClients) return ClientCountCheck::TooMany;
    if (clients < FewestClients) return ClientCountCheck::TooFew;
    return ClientCountCheck::Fits;
}

std::optional<Key> SecretKeyFrom(std::string_view entry) {
    // A 7-byte entry gives no key; bytes past the eighth are ignored.
    if (entry.size() < KeySize) return std::nullopt;
    Key key{};
    std::copy_n(entry.begin(), KeySize, key.begin());
    return key;
}

std::string KeyText(const Key& key) {
    return std::string(TextUpTo(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), KeySize));
}

}  // namespace orvel::app
