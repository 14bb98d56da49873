#include "cli/data_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "store/address_book.h"
#include "store/cp932.h"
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
    test::TempDir dir;

    Result Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = RunDataCommand(dir.path(), args, out, err);
        return {status, out.str(), err.str()};
    }

    void Init() { ASSERT_EQ(Run({"init", "--handle", "たろう", "--key", "abcdefgh"}).status, Success); }

    StoredSettings Stored() {
        StoredSettings settings;
        std::string error;
        EXPECT_EQ(LoadSettings(dir.path(), settings, {}, error), LoadOutcome::Loaded);
        return settings;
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
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cinf.bsc"));
    EXPECT_EQ(Run({"init", "--handle", "x", "--key", "秘密の鍵"}).status, Success) << "four full-width characters";
    EXPECT_EQ(Run({"init", "--handle", "y", "--key", "abcdefgh"}).status, Refused) << "a second init";
}

TEST_F(DataCommandsTest, SettingsListsEveryFieldAndHidesSecrets) {
    Init();
    const Result r = Run({"settings"});
    ASSERT_EQ(r.status, Success);
    EXPECT_NE(r.out.find("handleName=たろう\n"), std::string::npos);
    EXPECT_NE(r.out.find("ownKey=***\n"), std::string::npos);
    EXPECT_NE(r.out.find("chatBackground=#000000\n"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 31);
    EXPECT_NE(Run({"settings", "--show-secrets"}).out.find("ownKey=abcdefgh\n"), std::string::npos);
}

TEST_F(DataCommandsTest, SettingsAssignmentsAreCheckedAllOrNothing) {
    Init();
    struct Case {
        std::string assignment;
        int status;
    };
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
    for (const Case& c : cases) EXPECT_EQ(Run({"settings", c.assignment}).status, c.status) << c.assignment;

    const std::string before = Run({"settings", "--show-secrets"}).out;
    EXPECT_EQ(Run({"settings", "maxClients=3", "maxClients=99"}).status, Refused);
    EXPECT_EQ(Run({"settings", "--show-secrets"}).out, before) << "a refused command changed the file";

    const std::string after = Run({"settings", "--show-secrets"}).out;
    for (const char* line : {"maxClients=12\n", "ownKey=12345678\n", "chatBackground=#FF8000\n",
                             "chatFont=ＭＳ ゴシック,180,0,#000000\n", "guestPassphrase=合い言葉\n", "defaultServer=10.0.0.3\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
    EXPECT_EQ(Stored().record.Get(field::chatBackground), 0x000080FFu);
}

TEST_F(DataCommandsTest, SettingsWithoutInitIsRefused) {
    const Result r = Run({"settings"});
    EXPECT_EQ(r.status, Refused);
    EXPECT_NE(r.err.find("init"), std::string::npos);
}

TEST_F(DataCommandsTest, FriendsAddListRemove) {
    Init();
    EXPECT_EQ(Run({"friends", "add", "はなこ", "秘密の鍵"}).status, Success);
    EXPECT_EQ(Run({"friends", "add", "jiro", "12345678"}).status, Success);
    EXPECT_EQ(Run({"friends"}).out, "0\tはなこ\n1\tjiro\n");
    EXPECT_EQ(Run({"friends", "add", "short", "1234567"}).status, Refused);
    EXPECT_EQ(Run({"friends", "add", "long", "123456789"}).status, Refused);
    EXPECT_EQ(Run({"friends", "add", "", "12345678"}).status, Refused);
    EXPECT_EQ(Run({"friends", "remove", "nobody"}).status, Refused);
    EXPECT_EQ(Run({"friends", "remove", "はなこ"}).status, Success);
    EXPECT_EQ(Run({"friends"}).out, "0\tjiro\n");
    EXPECT_EQ(Run({"friends", "remove", "jiro"}).status, Success);
    EXPECT_EQ(Run({"friends"}).out, "");

    // The book is enciphered with the own key: it must still read after the key changes.
    EXPECT_EQ(Run({"friends", "add", "saburo", "abcdefgh"}).status, Success);
    StoredAddressBook stored;
    std::string error;
    ASSERT_TRUE(LoadAddressBook(dir.path(), Stored().record.Get(field::ownKey), stored, error));
    EXPECT_EQ(stored.book.Entry(0).Name(), "saburo");
}

TEST_F(DataCommandsTest, FriendsRefuseTheFiftyFirst) {
    Init();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Run({"friends", "add", "f" + std::to_string(i), "abcdefgh"}).status, Success);
    const Result r = Run({"friends", "add", "one-more", "abcdefgh"});
    EXPECT_EQ(r.status, Refused);
    EXPECT_NE(r.err.find("50"), std::string::npos);
}

TEST_F(DataCommandsTest, PhrasesAddListRemove) {
    EXPECT_EQ(Run({"phrases", "add", "こんにちは"}).status, Success);
    EXPECT_EQ(Run({"phrases", "add", "またね"}).status, Success);
    EXPECT_EQ(Run({"phrases"}).out, "0\tこんにちは\n1\tまたね\n");
    EXPECT_EQ(Run({"phrases", "add", ""}).status, Refused);
    EXPECT_EQ(Run({"phrases", "add", std::string(26, 'x') + "あいうえおかきくけこさしす"}).status, Refused);
    EXPECT_EQ(Run({"phrases", "remove", "5"}).status, Refused);
    EXPECT_EQ(Run({"phrases", "remove", "x"}).status, Refused);
    EXPECT_EQ(Run({"phrases", "remove", "0"}).status, Success);
    EXPECT_EQ(Run({"phrases"}).out, "0\tまたね\n");
}

}  // namespace
}  // namespace orvel::cli
