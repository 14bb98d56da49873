/*
 * Carries an 8-byte masked key through two Plain layers and then one Seal layer, each keyed by a
 * constant pair. Opening runs Open with the third pair first, then the two Plain layers. Client
 * and server use different constant sets.
 */
#include "cipher/login_payload.h"

#include <algorithm>
#include <array>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"

namespace orvel {

KeyFieldLayers ClientKeyLayers() { return {LoginRequestPair1, LoginRequestPair2, LoginRequestPair3}; }
KeyFieldLayers ServerKeyLayers() { return {ChallengePair1, ChallengePair2, ChallengePair3}; }

std::string SealKeyField(const Key& masked, const KeyFieldLayers& layers) {
    // Sealing 8 bytes yields at most 16 bytes, plus the terminator CipherBytes writes.
    std::array<std::uint8_t, 2 * KeySize + 1> work{};
    std::copy(masked.begin(), masked.end(), work.begin());
    // Both Plain layers are bare XORs, so their order does not matter. The Seal layer must come
    // last here and be opened first.
    CipherBytes(work, KeySize, layers.first.first, layers.first.second, CipherMode::Plain);
    CipherBytes(work, KeySize, layers.second.first, layers.second.second, CipherMode::Plain);
    const std::size_t n = CipherBytes(work, KeySize, layers.third.first, layers.third.second, CipherMode::Seal);
    return std::string(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(n));
}

Key OpenKeyField(std::span<const std::uint8_t> field, int openLength, const KeyFieldLayers& layers) {
    const std::size_t length = openLength > 0 ? static_cast<std::size_t>(openLength) : 0;
    std::array<std::uint8_t, 64> work{};
    // At most 63 bytes are copied, leaving room for the terminator; a longer openLength opens the
    // zero bytes behind them.
    const std::size_t n = std::min({length, field.size(), work.size() - 1});
    std::copy_n(field.begin(), n, work.begin());
    CipherBytes(work, static_cast<int>(std::min(length, work.size() - 1)), layers.third.first, layers.third.second,
                CipherMode::Open);
    // The Plain layers cover only the first 8 opened bytes, the masked key.
    CipherBytes(work, KeySize, layers.second.first, layers.second.second, CipherMode::Plain);
    CipherBytes(work, KeySize, layers.first.first, layers.first.second, CipherMode::Plain);
    Key masked{};
    std::copy_n(work.begin(), KeySize, masked.begin());
    return masked;
}

}  // namespace orvel
