/*
 * Checks how chat logs are named, formatted and appended. ChatLogFileName joins the logPrefix
 * setting with the date. ChatLogText builds one save's text, and SaveChatLogAutomatically appends
 * it to the day's file unless the noAutoLogSave setting is on.
 */
#include "store/chat_log.h"

#include <gtest/gtest.h>

#include "calendar.h"
#include "store/cp932.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::At;

// Copies file bytes into a string so they compare directly against ChatLogText's result.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ChatLogFileName, PrefixThenZeroPaddedDate) {
    const std::tm feb3 = At(2000, 2, 3, 9, 5, 7);
    EXPECT_EQ(ChatLogFileName("ov", feb3), "ov20000203.txt");
    EXPECT_EQ(ChatLogFileName("", feb3), "20000203.txt");
    // The slash in the prefix becomes an underscore, so "../x" gives ".._x20000203.txt", a plain
    // name inside the directory.
    EXPECT_EQ(ChatLogFileName("../x", feb3), ".._x20000203.txt");
}

// The header pads the time but not the month or day. Each LF in a line gets a CR before it with no
// check for one already there, so "two\r\nparts" is written as "two\r\r\nparts".
TEST(ChatLogText, HeaderWithoutLeadingZerosAndCrLfEverywhere) {
    const std::vector<std::string> lines{"taro > hi", "two\r\nparts"};
    const std::string expected = "\r\n" + Cp932Text("ログ保存日時：2000年2月3日 09:05:07") +
                                 "\r\n\r\ntaro > hi\r\ntwo\r\r\nparts\r\n";
    EXPECT_EQ(ChatLogText(lines, At(2000, 2, 3, 9, 5, 7)), expected);
    EXPECT_EQ(ChatLogText({}, At(2026, 12, 12, 23, 59, 0)),
              "\r\n" + Cp932Text("ログ保存日時：2026年12月12日 23:59:00") + "\r\n\r\n");
}

// Two saves with the same time append, giving the text twice. With noAutoLogSave set, the save is
// Skipped and the file is left as it was.
TEST(SaveChatLogAutomatically, AppendsEachSaveAndRespectsTheSwitch) {
    test::TempDir dir;
    SettingsRecord settings;
    settings.Set(field::logPrefix, "ov");
    const std::vector<std::string> lines{"a"};
    const std::tm now = At(2000, 2, 3, 9, 5, 7);
    std::string error;
    ASSERT_EQ(SaveChatLogAutomatically(dir.path(), settings, lines, now, error), SaveOutcome::Saved);
    ASSERT_EQ(SaveChatLogAutomatically(dir.path(), settings, lines, now, error), SaveOutcome::Saved);
    const std::string once = ChatLogText(lines, now);
    EXPECT_EQ(AsString(test::ReadAll(dir.path() / "ov20000203.txt")), once + once);

    settings.Set(field::noAutoLogSave, 1);
    EXPECT_EQ(SaveChatLogAutomatically(dir.path(), settings, lines, now, error), SaveOutcome::Skipped);
    EXPECT_EQ(AsString(test::ReadAll(dir.path() / "ov20000203.txt")), once + once);
}

TEST(SaveChatLogAutomatically, AFileThatCannotBeWrittenIsReported) {
    test::TempDir dir;
    SettingsRecord settings;
    // A directory under the day's file name, reached through the empty default prefix, makes the
    // append fail.
    std::filesystem::create_directory(dir.path() / "20000203.txt");
    std::string error;
    EXPECT_EQ(SaveChatLogAutomatically(dir.path(), settings, {}, At(2000, 2, 3, 0, 0, 0), error), SaveOutcome::Failed);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace orvel
