/*
 * Checks what the program writes at exit and reads back at start. SaveOnExit writes into the
 * peer's data directory and returns a list of failures that is empty on success. LoadSettings
 * followed by LoadStoredData reads the files back into a fresh Peer, and ApplyStateDefaults resets
 * run-time state. Each test gets its own temporary directory, and Noon fixes the save time so the
 * log file name is known ahead.
 */
#include "net/stored_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "calendar.h"
#include "login_fixture.h"
#include "store/chat_log.h"
#include "temp_dir.h"

namespace orvel {
namespace {

// A fixed time, so the exit log name is the prefix followed by this time's date digits.
std::tm Noon() { return test::At(2026, 12, 12, 12); }

struct ExitSaves : testing::Test {
    test::TempDir dir;
    test::Peer peer{"hana", "old-key1", dir.path()};
};

// The book is saved before the settings so that it is enciphered with the key saved beside it.
TEST_F(ExitSaves, TheBookReadsBackWithTheOwnKeyChangedDuringTheRun) {
    peer.AddFriend("taro", "tarokey1");
    peer.state.settings.record.Set(field::ownKey, test::KeyOf("new-key2"));
    peer.state.settings.record.Set(field::logPrefix, "ov");
    peer.state.messages.Append("hello");
    ASSERT_TRUE(SaveOnExit(peer.state, Noon()).empty());

    // The new Peer has an empty name and key and learns everything from the directory. Reading the
    // book back therefore shows it was enciphered with the saved new key, not the old one.
    test::Peer next{"", "", dir.path()};
    std::string error;
    ASSERT_EQ(LoadSettings(dir.path(), next.state.settings, {}, error), LoadOutcome::Loaded);
    EXPECT_TRUE(LoadStoredData(next.state).empty());
    EXPECT_EQ(next.state.addressBook.book.Entry(0).Name(), "taro");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ov20261212.txt"));
}

TEST_F(ExitSaves, NoLogWhenAutomaticSavingIsOffAndFailuresAreReported) {
    peer.state.settings.record.Set(field::logPrefix, "ov");
    peer.state.settings.record.Set(field::noAutoLogSave, 1);
    EXPECT_TRUE(SaveOnExit(peer.state, Noon()).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ov20261212.txt"));
    // Pointing the data directory at a missing path makes the writes fail. Two failures come back,
    // because an empty book writes no file.
    peer.state.dataDir = dir.path() / "missing";
    EXPECT_EQ(SaveOnExit(peer.state, Noon()).size(), 2u) << "the settings and the dictionary (an empty book needs no file)";
}

// Days of chat: the lines that made room went to the log as they did, the exit saves the rest,
// and the logs of the run hold every line once, in order.
TEST_F(ExitSaves, ALongRunLogsEveryLineOnce) {
    peer.Set(field::logPrefix, "ov");
    ApplyStateDefaults(peer.state);
    peer.state.PublishSettings();
    // So many lines that some are written to the log while appending, and the exit saves the rest.
    const int lines = 9500;
    for (int i = 0; i < lines; ++i) peer.state.messages.Append("line " + std::to_string(i));
    ASSERT_TRUE(SaveOnExit(peer.state, Noon()).empty());

    std::string text;
    const auto read = [&](const std::string& name) {
        std::ifstream file(dir.path() / name, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(file), {});
    };
    // Lines written while appending go under the real current date, which can differ from the
    // fixed exit time, so both files are read when the names differ.
    const std::string today = ChatLogFileName("ov", LocalTimeNow());  // the lines that made room
    read(today);
    if (today != "ov20261212.txt") read("ov20261212.txt");
    int next = 0;
    // Each "line " found, cut at its CR, must be the next number in sequence. A missing, doubled
    // or out-of-order line fails at its own place.
    for (std::size_t at = text.find("line "); at != std::string::npos; at = text.find("line ", at + 1)) {
        ASSERT_EQ(text.substr(at, text.find('\r', at) - at), "line " + std::to_string(next)) << "one of each, in order";
        ++next;
    }
    EXPECT_EQ(next, lines);
}

TEST_F(ExitSaves, DefaultsResetTheRunTimeState) {
    peer.AddFriend("taro", "tarokey1");
    peer.Entry(0).online = 1;
    peer.state.messages.Append("old");
    peer.state.settings.record.Set(field::defaultServer, "10.0.0.7");
    ApplyStateDefaults(peer.state);
    EXPECT_EQ(peer.Entry(0).online, 0u);
    EXPECT_EQ(peer.state.messages.Count(), 0u);
    EXPECT_EQ(peer.state.run.connectToAddress, "10.0.0.7");
    // startInClientMode marks the address as given at launch, so the second ApplyStateDefaults
    // keeps it instead of taking defaultServer.
    peer.state.run.startInClientMode = true;
    peer.state.run.connectToAddress = "192.168.1.5";
    ApplyStateDefaults(peer.state);
    EXPECT_EQ(peer.state.run.connectToAddress, "192.168.1.5") << "an address from the command line stays";
}

}  // namespace
}  // namespace orvel
