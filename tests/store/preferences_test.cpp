/*
 * Checks Preferences, a line-based key=value text. Flags are read with a fallback, set in place,
 * and saved to and loaded from a directory.
 */
#include "store/preferences.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace orvel {
namespace {

struct FlagCase {
    const char* text;
    bool fallback;
    bool expected;
};

// Spaces around '=' and a trailing CR are tolerated. An unknown value, a comment, a line without
// '=', an empty text or another key all give the fallback, and the first matching line wins.
TEST(Preferences, ReadsFlagsAndFallsBackOnWhatItCannotRead) {
    const FlagCase cases[] = {
        {"notifications=no\n", true, false},
        {"notifications = yes\r\n", false, true},
        {"notifications=maybe\n", true, true},
        {"# notifications=no\n", true, true},
        {"notifications\n", false, false},
        {"notifications=no\nnotifications=yes\n", true, false},  // the first one counts
        {"", true, true},
        {"port-mapping=no", true, true},
    };
    for (const FlagCase& c : cases)
        EXPECT_EQ(Preferences::FromText(c.text).Flag(preference::notifications, c.fallback), c.expected) << c.text;
}

TEST(Preferences, KeepsLinesItDoesNotKnowThroughASave) {
    Preferences preferences =
        Preferences::FromText("# my notes\nfuture-thing=42\n\nnotifications=yes\nnotifications=no\nodd line");
    // Only the first notifications line is rewritten and the lines it does not know are kept as
    // they were. A flag with no line yet is appended, with a newline added after "odd line".
    preferences.SetFlag(preference::notifications, false);
    preferences.SetFlag(preference::portMapping, false);
    EXPECT_EQ(preferences.Text(),
              "# my notes\nfuture-thing=42\n\nnotifications=no\nnotifications=no\nodd line\nport-mapping=no\n");
}

TEST(Preferences, SavedFileLoadsBackAndAMissingOneGivesDefaults) {
    test::TempDir dir;
    // A missing file holds no flags, so the fallback is returned.
    EXPECT_TRUE(LoadPreferences(dir.path()).Flag(preference::portMapping, true));
    Preferences preferences;
    preferences.SetFlag(preference::notificationText, false);
    std::string error;
    ASSERT_TRUE(SavePreferences(dir.path(), preferences, error)) << error;
    EXPECT_FALSE(LoadPreferences(dir.path()).Flag(preference::notificationText, true));
}

}  // namespace
}  // namespace orvel
