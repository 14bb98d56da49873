/*
 * Builds the text the information window shows as an enciphering sample, from the newest line's
 * excerpt and the user's own key.
 */
#include "app/security_sample.h"

#include <algorithm>
#include <span>

#include "cipher/cipher_bytes.h"
#include "cipher/shuffle.h"
#include "store/cp932.h"

namespace orvel::app {

std::string_view SecurityExcerpt(std::string_view line) { return TextUpTo(line, SecurityExcerptBytes); }

std::string SecuritySample(std::string_view newestLine, const Key& ownKey) {
    // The shuffles and cipher touch only the first 30 bytes, so the extra byte stays zero and ends
    // the text.
    std::array<std::uint8_t, SecurityExcerptBytes + 1> excerpt{};
    const std::string_view text = SecurityExcerpt(newestLine);
    std::copy(text.begin(), text.end(), excerpt.begin());
    const std::span<std::uint8_t> bytes(excerpt.data(), SecurityExcerptBytes);
    ShuffleBytes(bytes, SecuritySampleKeys[0], ShuffleDirection::Forward);
    ShuffleBytes(bytes, SecuritySampleKeys[1], ShuffleDirection::Backward);
    ShuffleBytes(bytes, SecuritySampleKeys[2], ShuffleDirection::Forward);
    FileBlockCipher(bytes, ownKey, SecuritySampleKeys[3]);
    // A zero byte produced by the cipher ends the result early, so it can be shorter than 30
    // bytes.
    return std::string(TextUpTo(std::string_view(reinterpret_cast<const char*>(excerpt.data()), excerpt.size()),
                                SecurityExcerptBytes));
}

}  // namespace orvel::app
