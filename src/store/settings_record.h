#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/key.h"

namespace orvel {

inline constexpr std::size_t SettingsRecordSize = 1020;

// A text field: zero-terminated cp932 of at most maxBytes bytes within width bytes. A field
// with maxBytes == width (the return password) may fill its width without a terminator.
struct TextField {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    std::size_t maxBytes;
};

// A little-endian unsigned number of 4 bytes, or of 2 for the one 16-bit flag.
struct NumberField {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    bool flag;
};

struct KeyField {
    std::string_view name;
    std::size_t offset;
};

struct BlobField {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
};

// The fields of the record at their byte offsets.
namespace field {
inline constexpr TextField handleName{"handleName", 62, 41, 40};
inline constexpr TextField chatName{"chatName", 103, 61, 40};
inline constexpr KeyField ownKey{"ownKey", 164};
inline constexpr NumberField maxClients{"maxClients", 176, 4, false};
inline constexpr NumberField autoAccept{"autoAccept", 180, 4, true};
inline constexpr NumberField timeSignalOn{"timeSignalOn", 184, 4, true};
inline constexpr NumberField timeSignalMinutes{"timeSignalMinutes", 188, 4, false};
inline constexpr NumberField noEnterSend{"noEnterSend", 192, 4, true};
inline constexpr NumberField logResendCount{"logResendCount", 196, 4, false};
inline constexpr TextField arrivalMessage{"arrivalMessage", 200, 100, 99};
inline constexpr TextField leaveMessage{"leaveMessage", 300, 100, 99};
inline constexpr NumberField noAutoLogSave{"noAutoLogSave", 424, 4, true};
inline constexpr TextField guestPassphrase{"guestPassphrase", 428, 42, 39};
inline constexpr TextField startupPassword{"startupPassword", 470, 10, 8};
inline constexpr TextField defaultServer{"defaultServer", 480, 17, 15};
inline constexpr TextField logPrefix{"logPrefix", 497, 7, 5};
inline constexpr NumberField guestAuthOn{"guestAuthOn", 504, 4, true};
inline constexpr NumberField rememberFontColour{"rememberFontColour", 508, 4, true};
inline constexpr BlobField chatFont{"chatFont", 512, 60};
inline constexpr NumberField chatBackground{"chatBackground", 572, 4, false};
inline constexpr NumberField secretOn{"secretOn", 576, 4, true};
inline constexpr NumberField surpriseAction{"surpriseAction", 580, 4, false};
inline constexpr NumberField trayIconIndex{"trayIconIndex", 584, 4, false};
inline constexpr TextField trayMessage{"trayMessage", 588, 52, 49};
inline constexpr NumberField miniMessengerOn{"miniMessengerOn", 640, 4, true};
inline constexpr NumberField miniPagerOn{"miniPagerOn", 644, 4, true};
inline constexpr NumberField launchAppOn{"launchAppOn", 648, 4, true};
inline constexpr TextField appPath{"appPath", 652, 300, 299};
inline constexpr NumberField miniColour{"miniColour", 952, 2, true};
inline constexpr TextField appArguments{"appArguments", 954, 60, 59};
inline constexpr TextField returnPassword{"returnPassword", 1014, 6, 6};
}  // namespace field

// What `surpriseAction` holds; 0, from an older file, acts as Minimise.
enum class SurpriseAction : std::uint32_t { Minimise = 1, Tray = 2, EndChat = 3, Conspicuous = 4 };

// "さんがやってきました。" and "さんが帰りました。", the texts an empty field stands for.
const std::string& DefaultArrivalMessage();
const std::string& DefaultLeaveMessage();

// Every preference in its stored byte layout, so that bytes nobody edits come back unchanged.
class SettingsRecord {
public:
    using Bytes = std::array<std::uint8_t, SettingsRecordSize>;

    std::string Get(const TextField& f) const;
    // Refuses (returns false, changes nothing) a text over the field's byte limit or one
    // holding a zero byte.
    bool Set(const TextField& f, std::string_view text);

    std::uint32_t Get(const NumberField& f) const;
    void Set(const NumberField& f, std::uint32_t value);

    Key Get(const KeyField& f) const;
    void Set(const KeyField& f, const Key& key);

    std::string_view Get(const BlobField& f) const;
    void Set(const BlobField& f, std::string_view bytes);

    const Bytes& Raw() const { return bytes_; }
    Bytes& Raw() { return bytes_; }
    void Clear() { bytes_.fill(0); }

private:
    Bytes bytes_{};
};

}  // namespace orvel
