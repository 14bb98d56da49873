/*
 * Checks SaveSettingsAndAddressBook, which writes the settings and the address book together. The
 * book is enciphered with the own key the settings hold. When the book cannot be written, both old
 * files stay. The fixture saves both with "old-key1", and FriendsOnDisk reads them back the way a
 * start would, so names come out right only if the book on disk matches the key in the settings on
 * disk.
 */
#include "store/settings_and_book.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "bytes.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::KeyOf;
using test::ReadAll;

class SettingsAndBookTest : public testing::Test {
protected:
    test::TempDir dir;

    // Settings with `ownKey` and a book of two friends, saved as a run would have saved them.
    void SetUp() override {
        settings.record.Set(field::ownKey, KeyOf("old-key1"));
        book.book.Add("alice", "abcdefgh");
        book.book.Add("bob", "12345678");
        std::string error;
        ASSERT_TRUE(SaveSettings(dir.path(), settings, error)) << error;
        ASSERT_EQ(SaveAddressBook(dir.path(), KeyOf("old-key1"), book, error), SaveOutcome::Saved) << error;
    }

    // What a later start reads: the settings, then the book with their own key.
    std::vector<std::string> FriendsOnDisk() {
        StoredSettings loaded;
        StoredAddressBook friends;
        std::string error;
        // The empty setup callback means no first-run setup is run.
        EXPECT_EQ(LoadSettings(dir.path(), loaded, {}, error), LoadOutcome::Loaded);
        // The book is deciphered with the key read from disk, not the one held in memory.
        EXPECT_TRUE(LoadAddressBook(dir.path(), loaded.record.Get(field::ownKey), friends, error));
        std::vector<std::string> names;
        for (int i = 0; i < friends.book.Count(); ++i) names.push_back(friends.book.Entry(i).Name());
        return names;
    }

    StoredSettings settings;
    StoredAddressBook book;
};

// Changing the own key and saving both must re-encipher the book; otherwise the next start would
// read garbled names.
TEST_F(SettingsAndBookTest, ANewOwnKeyEnciphersTheBookItIsSavedWith) {
    settings.record.Set(field::ownKey, KeyOf("new-key2"));
    std::string error;
    ASSERT_TRUE(SaveSettingsAndAddressBook(dir.path(), settings, book, error)) << error;
    EXPECT_EQ(FriendsOnDisk(), (std::vector<std::string>{"alice", "bob"}));
}

TEST_F(SettingsAndBookTest, AnEmptyBookWithoutAFileSavesTheSettingsAlone) {
    test::TempDir fresh;
    std::string error;
    // An empty book in a directory without a book file writes only the settings.
    ASSERT_TRUE(SaveSettingsAndAddressBook(fresh.path(), settings, StoredAddressBook{}, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(fresh.path() / SettingsFileName));
    EXPECT_FALSE(std::filesystem::exists(fresh.path() / AddressBookFileName));
}

// The settings fit under the file size limit and the book does not: the settings written first
// must not replace the old ones alone.
TEST_F(SettingsAndBookTest, ABookThatCannotBeWrittenKeepsTheOldSettingsToo) {
    const auto settingsBefore = ReadAll(dir.path() / SettingsFileName);
    const auto bookBefore = ReadAll(dir.path() / AddressBookFileName);
    settings.record.Set(field::ownKey, KeyOf("new-key2"));

    // The file size limit is lowered so the settings file fits but the book does not. SIGXFSZ is
    // ignored so the oversized write fails with an error instead of ending the process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = SettingsFileSize + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool savedBoth = SaveSettingsAndAddressBook(dir.path(), settings, book, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(savedBoth);
    EXPECT_NE(error.find(AddressBookFileName), std::string::npos) << error;
    // Both files must be byte for byte as before, and the book must still decipher with the old
    // key the settings keep.
    EXPECT_EQ(ReadAll(dir.path() / SettingsFileName), settingsBefore);
    EXPECT_EQ(ReadAll(dir.path() / AddressBookFileName), bookBefore);
    EXPECT_EQ(FriendsOnDisk(), (std::vector<std::string>{"alice", "bob"}));
    // No temporary file, whose name starts with a dot, may remain.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
}

}  // namespace
}  // namespace orvel
