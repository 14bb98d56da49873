/*
 * Converts the settings record to and from NAME=VALUE text. AllFields lists every field, each
 * wrapped in a variant by its kind. DescribeSettings walks that list to print one line per field
 * and masks four secret names with *** unless asked to show them. AssignSetting finds a field by
 * name and sends the value to a parser for that kind, which checks it and sets it in the record,
 * or returns a reason and leaves the record unchanged. Text becomes CP932 before its length is
 * checked, and colours appear as #RRGGBB.
 */
#include "cli/settings_text.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdio>
#include <variant>

#include "app/chat_font_record.h"
#include "app/settings_checks.h"
#include "store/cp932.h"

namespace orvel::cli {
namespace {

using AnyField = std::variant<TextField, NumberField, KeyField, BlobField>;

// The order of this list is the order of the printed lines. The static list is built once, on
// first use.
const std::vector<AnyField>& AllFields() {
    using namespace field;
    static const std::vector<AnyField> fields{
        handleName,      chatName,        ownKey,          maxClients,         autoAccept,    timeSignalOn,
        timeSignalMinutes, noEnterSend,   logResendCount,  arrivalMessage,     leaveMessage,  noAutoLogSave,
        guestPassphrase, startupPassword, defaultServer,   logPrefix,          guestAuthOn,   rememberFontColour,
        chatFont,        chatBackground,  secretOn,        surpriseAction,     trayIconIndex, trayMessage,
        miniMessengerOn, miniPagerOn,     launchAppOn,     appPath,            miniColour,    appArguments,
        returnPassword};
    return fields;
}

// Secrets are matched by name, so these strings must stay equal to the fields' names.
bool IsSecret(std::string_view name) {
    return name == "ownKey" || name == "startupPassword" || name == "returnPassword" || name == "guestPassphrase";
}

std::string_view NameOf(const AnyField& f) {
    return std::visit([](const auto& x) { return x.name; }, f);
}

// Colours are stored as 0x00BBGGRR and written as #RRGGBB.
std::string ColourText(std::uint32_t bgr) {
    char text[8];
    // Stored 0x00336699 prints as "#996633": R is the low byte, 0x99, then G is 0x66 and B is
    // 0x33. Any bits above 24 are ignored, and the buffer holds the seven characters plus the
    // terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return text;
}

// This reverses ColourText. "#996633" reads as 0x996633, and swapping the outer bytes gives
// 0x336699. The input must be exactly a '#' followed by six hexadecimal digits.
std::optional<std::uint32_t> ParseColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The whole text must be a decimal number that fits 32 bits. Empty text is refused.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The output has the four comma-separated parts that AssignFont reads back.
std::string FontText(std::string_view record) {
    const app::ChatFontRecord font = app::DecodeChatFont(record);
    return Cp932ToUtf8(font.face) + "," + std::to_string(font.twips) + "," + std::to_string(font.effects) + "," +
           ColourText(font.colour);
}

// chatBackground is the one number field shown as a colour, matching the same test in
// AssignNumber.
std::string ValueText(const SettingsRecord& record, const AnyField& f) {
    if (const auto* t = std::get_if<TextField>(&f)) return Cp932ToUtf8(record.Get(*t));
    if (const auto* n = std::get_if<NumberField>(&f)) {
        const std::uint32_t value = record.Get(*n);
        return n->name == field::chatBackground.name ? ColourText(value) : std::to_string(value);
    }
    if (const auto* k = std::get_if<KeyField>(&f)) {
        return Cp932ToUtf8(app::KeyText(record.Get(*k)));
    }
    return FontText(record.Get(std::get<BlobField>(f)));
}

// The result is inverted: a reason on failure, nothing on success, which matches what the Assign
// helpers return.
std::optional<std::string> ToCp932(std::string_view utf8, std::string& out) {
    std::string why;
    auto converted = Utf8ToCp932(utf8, &why);
    if (!converted) return why;
    out = std::move(*converted);
    return std::nullopt;
}

// Every check runs before record.Set, so a refused value leaves the old one. The limit is counted
// in CP932 bytes. defaultServer must parse as a dotted IPv4 address, not a host name.
std::optional<std::string> AssignText(SettingsRecord& record, const TextField& f, std::string_view value) {
    std::string text;
    if (auto why = ToCp932(value, text)) return std::string(f.name) + ": " + *why;
    if (text.size() > f.maxBytes)
        return std::string(f.name) + " holds at most " + std::to_string(f.maxBytes) + " bytes (a full-width character takes 2)";
    if (f.name == field::defaultServer.name) {
        in_addr address{};
        if (inet_pton(AF_INET, text.c_str(), &address) != 1) return "defaultServer must be an IPv4 address such as 192.168.0.5";
    }
    if (f.name == field::logPrefix.name && text.find('/') != std::string::npos) return "logPrefix cannot hold a slash";
    record.Set(f, text);
    return std::nullopt;
}

// Flag fields take only 0 or 1. A few fields, recognised by name, have their own limits. Any other
// number is accepted as it stands.
std::optional<std::string> CheckRange(const NumberField& f, std::uint32_t value) {
    if (f.flag && value > 1) return std::string(f.name) + " is 0 or 1";
    if (f.name == field::maxClients.name) {
        switch (app::CheckClientCount(value)) {
            case app::ClientCountCheck::TooMany: return "maxClients: no more than " + std::to_string(app::MostClients) + " clients";
            case app::ClientCountCheck::TooFew: return "maxClients: at least " + std::to_string(app::FewestClients) + " client";
            case app::ClientCountCheck::Fits: break;
        }
    }
    if (f.name == field::surpriseAction.name && value > static_cast<std::uint32_t>(SurpriseAction::Conspicuous))
        return "surpriseAction is 1 to 4 (0 acts as 1)";
    if (f.name == field::trayIconIndex.name && value > 6) return "trayIconIndex is 0 to 6";
    return std::nullopt;
}

std::optional<std::string> AssignNumber(SettingsRecord& record, const NumberField& f, std::string_view value) {
    const bool colour = f.name == field::chatBackground.name;
    const auto number = colour ? ParseColour(value) : ParseNumber(value);
    if (!number) return std::string(f.name) + (colour ? " must be a colour such as #FFFFFF" : " must be a whole number");
    if (auto why = CheckRange(f, *number)) return why;
    record.Set(f, *number);
    return std::nullopt;
}

// The value must satisfy both app::SecretKeyFrom and the exact KeySize in CP932 bytes.
std::optional<std::string> AssignKey(SettingsRecord& record, const KeyField& f, std::string_view value) {
    std::string text;
    if (auto why = ToCp932(value, text)) return std::string(f.name) + ": " + *why;
    const std::optional<Key> key = app::SecretKeyFrom(text);
    if (!key || text.size() != KeySize)
        return KeyLengthRule;
    record.Set(f, *key);
    return std::nullopt;
}

// The value is split at every comma, so "Face,180,0,#000000" gives four parts. A face containing a
// comma gives five parts, and an empty value gives one; both are refused with the usage. The face
// must be shorter than app::ChatFontFaceBytes in CP932 bytes.
std::optional<std::string> AssignFont(SettingsRecord& record, const BlobField& f, std::string_view value) {
    const std::string_view usage = "chatFont is face,height-in-twips,effects,#RRGGBB";
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        // For the last part, `comma` is npos, so substr takes the rest of the value.
        parts.push_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::string face;
    if (parts.size() != 4) return std::string(usage);
    if (auto why = ToCp932(parts[0], face)) return "chatFont: " + *why;
    const auto height = ParseNumber(parts[1]);
    const auto effects = ParseNumber(parts[2]);
    const auto colour = ParseColour(parts[3]);
    if (!height || !effects || !colour || face.size() >= app::ChatFontFaceBytes) return std::string(usage);
    const std::string font = app::EncodeChatFont(
        {.face = face, .twips = static_cast<std::int32_t>(*height), .effects = *effects, .colour = *colour});
    record.Set(f, font);
    return std::nullopt;
}

}  // namespace

std::vector<std::string> DescribeSettings(const SettingsRecord& record, bool showSecrets) {
    std::vector<std::string> lines;
    for (const AnyField& f : AllFields()) {
        const std::string_view name = NameOf(f);
        const std::string value = (IsSecret(name) && !showSecrets) ? "***" : ValueText(record, f);
        lines.push_back(std::string(name) + "=" + value);
    }
    return lines;
}

// The text is split at the first '=', so a value may itself contain '='. Names are matched
// exactly, and an unknown name is refused without changing the record.
std::optional<std::string> AssignSetting(SettingsRecord& record, std::string_view assignment) {
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos) return "expected NAME=VALUE, got \"" + std::string(assignment) + "\"";
    const std::string_view name = assignment.substr(0, eq);
    const std::string_view value = assignment.substr(eq + 1);
    for (const AnyField& f : AllFields()) {
        if (NameOf(f) != name) continue;
        if (const auto* t = std::get_if<TextField>(&f)) return AssignText(record, *t, value);
        if (const auto* n = std::get_if<NumberField>(&f)) return AssignNumber(record, *n, value);
        if (const auto* k = std::get_if<KeyField>(&f)) return AssignKey(record, *k, value);
        return AssignFont(record, std::get<BlobField>(f), value);
    }
    return "no setting is called \"" + std::string(name) + "\"";
}

}  // namespace orvel::cli
