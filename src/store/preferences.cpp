/*
 * Parses and writes the preferences text as an ordered list of name and value pairs: FromText
 * splits the lines, Text joins them back in the same order, and Flag and SetFlag look names up in
 * that list. LoadPreferences falls back to an empty set whenever the read status is not Read, and
 * SavePreferences hands the whole text to ReplaceFile.
 */
#include "store/preferences.h"

#include <algorithm>

#include "store/file_io.h"

namespace orvel {
namespace {

// Only this much of the file is read; anything after it is never parsed, so a later save does not
// write it back.
constexpr std::size_t MaxFileBytes = 64 * 1024;
constexpr std::string_view Yes = "yes";
constexpr std::string_view No = "no";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, because first already found a character that is not
    // blank.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool Preferences::Flag(std::string_view name, bool fallback) const {
    // Only a value of exactly yes or no counts; any other value for the name is passed over and
    // the fallback is returned, so "Yes" reads as the fallback.
    for (const auto& [key, value] : entries_) {
        if (key != name) continue;
        if (value == Yes) return true;
        if (value == No) return false;
    }
    return fallback;
}

void Preferences::SetFlag(std::string_view name, bool value) {
    const std::string_view text = value ? Yes : No;
    // An existing entry changes in place so that its position among the lines is kept; a new name
    // is added at the end.
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
    if (found != entries_.end())
        found->second = text;
    else
        entries_.emplace_back(name, text);
}

std::string Preferences::Text() const {
    std::string text;
    // Raw lines under the empty name go back unchanged, and a choice as key=value with the spaces
    // around both trimmed; every entry ends with a newline, so a text without a final newline
    // gains one.
    for (const auto& [key, value] : entries_) text += (key.empty() ? value : key + '=' + value) + '\n';
    return text;
}

Preferences Preferences::FromText(std::string_view text) {
    Preferences preferences;
    while (!text.empty()) {
        // With no newline left, find gives npos and min takes the rest of the text as the last
        // line.
        const auto end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // end + 1 skips the newline; on the last line, min stops it from going past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        const auto equals = line.find('=');
        const std::string_view key = Trimmed(line.substr(0, equals));
        const bool seen = std::any_of(preferences.entries_.begin(), preferences.entries_.end(),
                                      [&](const auto& e) { return e.first == key; });
        // A repeated name is kept as a raw line, so only its first occurrence is read or set:
        // "a=yes" followed by "a=no" makes Flag for a return true.
        if (equals == std::string_view::npos || key.empty() || key.starts_with('#') || seen)
            preferences.entries_.emplace_back("", line);  // comments and the like go back as they came
        else
            preferences.entries_.emplace_back(key, Trimmed(line.substr(equals + 1)));
    }
    return preferences;
}

Preferences LoadPreferences(const std::filesystem::path& dir) {
    const FileRead read = ReadFilePrefix(dir / PreferencesFileName, MaxFileBytes);
    if (read.status != FileRead::Status::Read) return {};
    return Preferences::FromText(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
}

bool SavePreferences(const std::filesystem::path& dir, const Preferences& preferences, std::string& error) {
    const std::string text = preferences.Text();
    return ReplaceFile(dir / PreferencesFileName,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace orvel
