/*
 * Tests RunDataCommand, the command-line front end that edits a data directory through the init,
 * settings, friends and phrases commands. Each command returns Success or Refused, and a refusal
 * writes exactly one line of reason to the error stream. Each test runs in a fresh temporary
 * directory and reads the results back through the store loaders, so they are checked as the next
 * start would see them. Writing commands must hold the directory lock, while listings need none. A
 * refused command must leave every file as it was.
 */
#include "cli/data_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "store/address_book.h"
#include "store/cp932.h"
#include "store/directory_lock.h"
#include "store/settings_file.h"
#include "temp_dir.h"

namespace orvel::cli {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class DataCommandsTest : public testing::Test {
protected:
    // A fresh temporary directory for each test keeps files from one test out of the next.
    test::TempDir dir;

    // The output and error streams are captured so tests can check listings and reasons.
    Result Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = RunDataCommand(dir.path(), args, out, err);
        return {status, out.str(), err.str()};
    }

    // Init writes a settings file with a handle and an eight-byte key, which settings and friends
    // commands require. Phrases work without it.
    void Init() { ASSERT_EQ(Run({"init", "--handle", "たろう", "--key", "abcdefgh"}).status, Success); }

    StoredSettings Stored() {
        StoredSettings settings;
        std::string error;
        // The settings load must report Loaded for any read-back to count.
        EXPECT_EQ(LoadSettings(dir.path(), settings, {}, error), LoadOutcome::Loaded);
        return settings;
    }

    // The book as the next start reads it: with the own key saved beside it.
    AddressBook Book() {
        StoredAddressBook stored;
        std::string error;
        // The book is enciphered with the own key, so it is loaded with the key the settings file
        // now holds.
        EXPECT_TRUE(LoadAddressBook(dir.path(), Stored().record.Get(field::ownKey), stored, error)) << error;
        return stored.book;
    }
};

TEST_F(DataCommandsTest, InitStoresTheFirstRunDefaults) {
    Init();
    const SettingsRecord record = Stored().record;
    EXPECT_EQ(record.Get(field::handleName), Cp932Text("たろう"));
    EXPECT_EQ(record.Get(field::ownKey), (Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    EXPECT_EQ(record.Get(field::defaultServer), "0.0.0.0");
    EXPECT_EQ(record.Get(field::logPrefix), "ov");
    EXPECT_EQ(record.Get(field::guestAuthOn), 0u);
    EXPECT_EQ(record.Get(field::maxClients), 0u);
}

TEST_F(DataCommandsTest, InitRefusals) {
    // Refused inputs: seven-byte and nine-byte keys, a key with a character CP932 cannot encode, a
    // 41-byte handle, a missing key and an extra argument.
    const std::vector<std::vector<std::string>> refused{
        {"init", "--handle", "x", "--key", "abcdefg"},
        {"init", "--handle", "x", "--key", "abcdefghi"},
        {"init", "--handle", "x", "--key", "秘密鍵😀"},
        {"init", "--handle", std::string(41, 'n'), "--key", "abcdefgh"},
        {"init", "--handle", "x"},
        {"init", "--handle", "x", "--key", "abcdefgh", "--extra"},
    };
    for (const auto& args : refused) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, Refused) << args.back();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line of reason: " << r.err;
    }
    // No refused init may leave a settings file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cinf.bsc"));
    // Four full-width characters make the eight CP932 bytes a key needs.
    EXPECT_EQ(Run({"init", "--handle", "x", "--key", "秘密の鍵"}).status, Success) << "four full-width characters";
    // Once the settings file exists, a second init is refused.
    EXPECT_EQ(Run({"init", "--handle", "y", "--key", "abcdefgh"}).status, Refused) << "a second init";
}

TEST_F(DataCommandsTest, SettingsListsEveryFieldAndHidesSecrets) {
    Init();
    const Result r = Run({"settings"});
    ASSERT_EQ(r.status, Success);
    EXPECT_NE(r.out.find("handleName=たろう\n"), std::string::npos);
    EXPECT_NE(r.out.find("ownKey=***\n"), std::string::npos);
    EXPECT_NE(r.out.find("chatBackground=#000000\n"), std::string::npos);
    // Each field is listed on its own line, 31 in all.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 31);
    // Secrets show as *** unless --show-secrets is given.
    EXPECT_NE(Run({"settings", "--show-secrets"}).out.find("ownKey=abcdefgh\n"), std::string::npos);
}

TEST_F(DataCommandsTest, SettingsAssignmentsAreCheckedAllOrNothing) {
    Init();
    struct Case {
        std::string assignment;
        int status;
    };
    // Among the cases, maxClients takes 1 to 12 and arrivalMessage takes at most 99 CP932 bytes,
    // so 98 bytes plus one two-byte character fail. A six-byte logPrefix or one with a slash is
    // refused, and chatFont needs four comma-separated parts.
    const Case cases[] = {
        {"maxClients=12", Success},    {"maxClients=13", Refused},      {"maxClients=0", Refused},
        {"maxClients=", Refused},      {"ownKey=1234567", Refused},     {"ownKey=12345678", Success},
        {"logPrefix=abcdef", Refused}, {"logPrefix=a/b", Refused},      {"logPrefix=log_", Success},
        {"autoAccept=2", Refused},     {"autoAccept=1", Success},       {"defaultServer=10.0.0.300", Refused},
        {"defaultServer=10.0.0.3", Success}, {"chatBackground=#FF8000", Success}, {"chatBackground=red", Refused},
        {"arrivalMessage=" + std::string(99, 'x'), Success}, {"arrivalMessage=" + std::string(98, 'x') + "あ", Refused},
        {"guestPassphrase=合い言葉", Success}, {"trayMessage=😀", Refused}, {"nosuchfield=1", Refused},
        {"chatFont=ＭＳ ゴシック,180,0,#000000", Success}, {"chatFont=x,y", Refused}, {"returnPassword=abcdefg", Refused},
    };
    // Each assignment runs as its own command, so accepted ones stay in the file for the checks
    // below.
    for (const Case& c : cases) EXPECT_EQ(Run({"settings", c.assignment}).status, c.status) << c.assignment;

    const std::string before = Run({"settings", "--show-secrets"}).out;
    // The first assignment is valid but the second is not, so the whole command is refused and
    // nothing is written.
    EXPECT_EQ(Run({"settings", "maxClients=3", "maxClients=99"}).status, Refused);
    EXPECT_EQ(Run({"settings", "--show-secrets"}).out, before) << "a refused command changed the file";

    const std::string after = Run({"settings", "--show-secrets"}).out;
    for (const char* line : {"maxClients=12\n", "ownKey=12345678\n", "chatBackground=#FF8000\n",
                             "chatFont=ＭＳ ゴシック,180,0,#000000\n", "guestPassphrase=合い言葉\n", "defaultServer=10.0.0.3\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
    // The colour is stored with red in the low byte, so #FF8000 becomes 0x000080FF.
    EXPECT_EQ(Stored().record.Get(field::chatBackground), 0x000080FFu);
}

TEST_F(DataCommandsTest, SettingsWithoutInitIsRefused) {
    const Result r = Run({"settings"});
    EXPECT_EQ(r.status, Refused);
    // The reason must point at init as the missing step.
    EXPECT_NE(r.err.find("init"), std::string::npos);
}

TEST_F(DataCommandsTest, FriendsAddListRemove) {
    Init();
    EXPECT_EQ(Run({"friends", "add", "はなこ", "秘密の鍵"}).status, Success);
    EXPECT_EQ(Run({"friends", "add", "jiro", "12345678"}).status, Success);
    // Friends are listed as index, tab, name, in the order added.
    EXPECT_EQ(Run({"friends"}).out, "0\tはなこ\n1\tjiro\n");
    EXPECT_EQ(Run({"friends", "add", "short", "1234567"}).status, Refused);
    EXPECT_EQ(Run({"friends", "add", "long", "123456789"}).status, Refused);
    // An empty friend name is refused even with a valid key.
    EXPECT_EQ(Run({"friends", "add", "", "12345678"}).status, Refused);
    EXPECT_EQ(Run({"friends", "remove", "nobody"}).status, Refused);
    EXPECT_EQ(Run({"friends", "remove", "はなこ"}).status, Success);
    EXPECT_EQ(Run({"friends"}).out, "0\tjiro\n");
    EXPECT_EQ(Run({"friends", "remove", "jiro"}).status, Success);
    EXPECT_EQ(Run({"friends"}).out, "");

    // The book is enciphered with the own key: it must still read after the key changes.
    EXPECT_EQ(Run({"friends", "add", "saburo", "abcdefgh"}).status, Success);
    ASSERT_EQ(Run({"settings", "ownKey=newkey12"}).status, Success);
    // Changing the own key re-enciphers the book, so it still loads under the new key.
    EXPECT_EQ(Book().Entry(0).Name(), "saburo");
}

TEST_F(DataCommandsTest, ANewOwnKeyKeepsEveryFriendReadable) {
    Init();
    for (const char* name : {"はなこ", "jiro", "saburo"}) ASSERT_EQ(Run({"friends", "add", name, "12345678"}).status, Success);
    const std::string friends = "0\tはなこ\n1\tjiro\n2\tsaburo\n";
    // The changes include a key set among other assignments and the same key set twice.
    const std::vector<std::vector<std::string>> changes{
        {"settings", "ownKey=newkey12"},
        {"settings", "maxClients=4", "ownKey=秘密の鍵", "logPrefix=log"},
        {"settings", "ownKey=秘密の鍵"},  // the same key again
        {"settings", "ownKey=abcdefgh"},
    };
    for (const auto& args : changes) {
        ASSERT_EQ(Run(args).status, Success) << args[1];
        EXPECT_EQ(Run({"friends"}).out, friends) << args[1];
        // Each friend's own secret key must survive every re-enciphering.
        EXPECT_EQ(Book().Entry(2).SecretKey(), (Key{'1', '2', '3', '4', '5', '6', '7', '8'})) << args[1];
    }
    // maxClients=99 refuses the command, so the new own key is not applied either.
    EXPECT_EQ(Run({"settings", "ownKey=zzzzzzzz", "maxClients=99"}).status, Refused);
    EXPECT_EQ(Run({"friends"}).out, friends) << "a refused change touched the book";
    // The settings still hold the old key, the one the book is enciphered with.
    EXPECT_EQ(Stored().record.Get(field::ownKey), (Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
}

TEST_F(DataCommandsTest, ANewOwnKeyWithoutFriendsCreatesNoBook) {
    Init();
    ASSERT_EQ(Run({"settings", "ownKey=newkey12"}).status, Success);
    // With no friends, a key change writes no book file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "scf.bsc"));
}

TEST_F(DataCommandsTest, AFriendAlreadyInTheBookChangesKeyOnlyByFriendsKey) {
    Init();
    ASSERT_EQ(Run({"friends", "add", "はなこ", "12345678"}).status, Success);
    const Result again = Run({"friends", "add", "はなこ", "87654321"});
    EXPECT_EQ(again.status, Refused);
    EXPECT_EQ(std::count(again.err.begin(), again.err.end(), '\n'), 1) << again.err;
    // Adding a name already in the book is refused, and the reason points to the friends key
    // command instead.
    EXPECT_NE(again.err.find("friends key NAME KEY"), std::string::npos) << again.err;
    EXPECT_EQ(Run({"friends"}).out, "0\tはなこ\n");

    EXPECT_EQ(Run({"friends", "key", "はなこ", "87654321"}).status, Success);
    EXPECT_EQ(Book().Count(), 1);
    EXPECT_EQ(Book().Entry(0).SecretKey(), (Key{'8', '7', '6', '5', '4', '3', '2', '1'}));
    // Unknown names, short keys and a missing key are all refused without changing the stored key.
    for (const std::vector<std::string>& refused : {std::vector<std::string>{"friends", "key", "nobody", "87654321"},
                                                    {"friends", "key", "はなこ", "1234567"},
                                                    {"friends", "key", "はなこ"}})
        EXPECT_EQ(Run(refused).status, Refused) << refused.back();
    EXPECT_EQ(Book().Entry(0).SecretKey(), (Key{'8', '7', '6', '5', '4', '3', '2', '1'}));
}

TEST_F(DataCommandsTest, CommandsThatWriteWaitTheirTurnAndListingsDoNot) {
    Init();
    ASSERT_EQ(Run({"friends", "add", "jiro", "12345678"}).status, Success);
    ASSERT_EQ(Run({"phrases", "add", "またね"}).status, Success);
    const auto before = Run({"settings", "--show-secrets"}).out;
    {
        // Another holder takes the directory lock for the whole block.
        DirectoryLock other;
        std::string error;
        ASSERT_EQ(other.Take(dir.path(), error), DirectoryLock::Outcome::Taken);
        const std::vector<std::vector<std::string>> writers{
            {"init", "--handle", "x", "--key", "abcdefgh"}, {"settings", "maxClients=3"},
            {"friends", "add", "saburo", "12345678"},       {"friends", "key", "jiro", "87654321"},
            {"friends", "remove", "jiro"},                  {"phrases", "add", "こんにちは"},
            {"phrases", "remove", "0"},
        };
        for (const auto& args : writers) {
            const Result r = Run(args);
            EXPECT_EQ(r.status, Refused) << args[0] << ' ' << args[1];
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // Each refusal must name the locked directory in its single line.
            EXPECT_NE(r.err.find(dir.path().string()), std::string::npos) << "names the directory: " << r.err;
        }
        // Listings take no lock, so they still work while another holder has it.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"settings"}, {"settings", "--show-secrets"},
                                                     {"friends"}, {"phrases"}})
            EXPECT_EQ(Run(args).status, Success) << args.back();
    }
    // Once the lock is released, every file matches what it held before.
    EXPECT_EQ(Run({"settings", "--show-secrets"}).out, before);
    EXPECT_EQ(Run({"friends"}).out, "0\tjiro\n");
    EXPECT_EQ(Run({"phrases"}).out, "0\tまたね\n");
}

TEST_F(DataCommandsTest, AWritingCommandClearsWhatInterruptedSavesLeft) {
    Init();
    // A leftover temporary file, as an interrupted save could leave it.
    test::WriteAll(dir.path() / ".scf.bsc.Ab12Cd", {1, 2, 3});
    ASSERT_EQ(Run({"friends"}).status, Success);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".scf.bsc.Ab12Cd")) << "a listing holds no lock to clear under";
    ASSERT_EQ(Run({"phrases", "add", "またね"}).status, Success);
    // A writing command clears leftovers once it holds the lock.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".scf.bsc.Ab12Cd"));
}

TEST_F(DataCommandsTest, FriendsRefuseTheFiftyFirst) {
    Init();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Run({"friends", "add", "f" + std::to_string(i), "abcdefgh"}).status, Success);
    const Result r = Run({"friends", "add", "one-more", "abcdefgh"});
    EXPECT_EQ(r.status, Refused);
    // The fifty-first friend is refused, and the reason names the limit.
    EXPECT_NE(r.err.find("50"), std::string::npos);
}

TEST_F(DataCommandsTest, PhrasesAddListRemove) {
    EXPECT_EQ(Run({"phrases", "add", "こんにちは"}).status, Success);
    EXPECT_EQ(Run({"phrases", "add", "またね"}).status, Success);
    EXPECT_EQ(Run({"phrases"}).out, "0\tこんにちは\n1\tまたね\n");
    EXPECT_EQ(Run({"phrases", "add", ""}).status, Refused);
    // 26 ASCII bytes plus 13 full-width characters make 52 CP932 bytes, which is refused.
    EXPECT_EQ(Run({"phrases", "add", std::string(26, 'x') + "あいうえおかきくけこさしす"}).status, Refused);
    // An index past the end and a non-numeric index are both refused.
    EXPECT_EQ(Run({"phrases", "remove", "5"}).status, Refused);
    EXPECT_EQ(Run({"phrases", "remove", "x"}).status, Refused);
    EXPECT_EQ(Run({"phrases", "remove", "0"}).status, Success);
    // After a removal the remaining phrases are numbered again from 0.
    EXPECT_EQ(Run({"phrases"}).out, "0\tまたね\n");
}

}  // namespace
}  // namespace orvel::cli
