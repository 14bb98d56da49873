/*
 * Reads and writes the fields of the fixed settings record in place, each at its offset and width
 * inside the 1020-byte array. The default message texts are converted to cp932 once and kept in
 * function-local statics.
 */
#include "store/settings_record.h"

#include <algorithm>

#include "store/cp932.h"

namespace orvel {

const std::string& DefaultArrivalMessage() {
    static const std::string text = Cp932Text("さんがやってきました。");
    return text;
}

const std::string& DefaultLeaveMessage() {
    static const std::string text = Cp932Text("さんが帰りました。");
    return text;
}

std::string SettingsRecord::Get(const TextField& f) const {
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + f.offset);
    // The view spans the field's whole width, so the read never passes the field even when there
    // is no terminator.
    return std::string(TextUpTo(std::string_view(start, f.width), f.maxBytes));
}

bool SettingsRecord::Set(const TextField& f, std::string_view text) {
    // A text of exactly maxBytes still leaves width minus maxBytes zero bytes: handleName puts 40
    // bytes in 41 and keeps one terminator.
    if (text.size() > f.maxBytes || text.find('\0') != std::string_view::npos) return false;
    auto* start = bytes_.data() + f.offset;
    // The whole width is zeroed first, so a shorter text leaves no bytes of the old one behind.
    std::fill(start, start + f.width, std::uint8_t{0});
    std::copy(text.begin(), text.end(), start);
    return true;
}

std::uint32_t SettingsRecord::Get(const NumberField& f) const {
    std::uint32_t value = 0;
    // Low byte first over the field's width, so a 2-byte field such as miniColour holds at most
    // 65535.
    for (std::size_t i = 0; i < f.width; ++i) value |= static_cast<std::uint32_t>(bytes_[f.offset + i]) << (8 * i);
    return value;
}

void SettingsRecord::Set(const NumberField& f, std::uint32_t value) {
    // A 2-byte field keeps only the low 16 bits of the value: 0x10001 is stored as 1.
    for (std::size_t i = 0; i < f.width; ++i) bytes_[f.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Key SettingsRecord::Get(const KeyField& f) const {
    Key key{};
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(f.offset), KeySize, key.begin());
    return key;
}

// The key, then a terminator, then three zero bytes.
void SettingsRecord::Set(const KeyField& f, const Key& key) {
    std::copy(key.begin(), key.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(f.offset));
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(f.offset + KeySize), 4, std::uint8_t{0});
}

std::string_view SettingsRecord::Get(const BlobField& f) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data() + f.offset), f.width);
}

void SettingsRecord::Set(const BlobField& f, std::string_view bytes) {
    auto* start = bytes_.data() + f.offset;
    std::fill(start, start + f.width, std::uint8_t{0});
    // Bytes past the width are dropped and a shorter value is zero-padded; unlike a text field,
    // nothing is refused.
    std::copy_n(bytes.begin(), std::min(bytes.size(), f.width), start);
}

}  // namespace orvel
