#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel {

// The program's own choices that the settings record has no room for, kept as `name=value`
// lines in a text file beside the data files. Names this version does not know, comments and
// other lines are kept, so that a newer program's choices and a person's notes survive a save.
class Preferences {
public:
    bool Flag(std::string_view name, bool fallback) const;
    void SetFlag(std::string_view name, bool value);

    std::string Text() const;
    static Preferences FromText(std::string_view text);

private:
    // Name and value; a line that is no choice is kept whole as the value of an empty name.
    std::vector<std::pair<std::string, std::string>> entries_;
};

namespace preference {
inline constexpr std::string_view notifications = "notifications";        // a desktop notice per line
inline constexpr std::string_view notificationText = "notification-text"; // the line in that notice
inline constexpr std::string_view portMapping = "port-mapping";           // ask the router for the port
}  // namespace preference

inline constexpr char PreferencesFileName[] = "orvel.conf";

// A missing or unreadable file gives the defaults; the program runs on either way.
Preferences LoadPreferences(const std::filesystem::path& dir);
bool SavePreferences(const std::filesystem::path& dir, const Preferences& preferences, std::string& error);

}  // namespace orvel
