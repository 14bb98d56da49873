/*
 * Checks the settings file: 1600 bytes holding a 1020-byte record of fixed-offset fields and a
 * 580-byte tail, every byte XORed with FileXor. LoadSettings reads the file into StoredSettings.
 * When the file is missing, it runs the setup callback on a zeroed record and saves the result.
 * SaveSettings writes the record and tail back. SettingsRecord reads and sets each field within
 * its byte limit, and ApplySettingsDefaults fills fields whose zero or empty value stands for a
 * default.
 */
#include "store/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "bytes.h"
#include "cipher/constant_keys.h"
#include "store/cp932.h"
#include "temp_dir.h"
#include "xor_fold.h"

namespace orvel {
namespace {

using Vec = std::vector<std::uint8_t>;
using test::ReadAll;
using test::WriteAll;

// The settings file is every byte XORed with one value: both keys folded, and 0xCF.
std::uint8_t FileXor() { return test::Fold(SettingsFilePair.first) ^ test::Fold(SettingsFilePair.second) ^ 0xCF; }

// XOR undoes itself, so the same loop also enciphers plain bytes.
Vec Decipher(Vec bytes) {
    for (auto& b : bytes) b ^= FileXor();
    return bytes;
}

// Copies count bytes starting at offset; the caller keeps offset + count within the vector.
Vec Slice(const Vec& bytes, std::size_t offset, std::size_t count) {
    return Vec(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

class SettingsFileTest : public testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path File() const { return dir.path() / "cinf.bsc"; }
};

TEST_F(SettingsFileTest, FirstRunRunsTheSetupOnceAndSavesWithAZeroTail) {
    StoredSettings settings;
    // The record arrives dirty to show that the load clears it before the setup callback sees it.
    settings.record.Raw().fill(0x33);  // whatever a previous load left
    int setups = 0;
    std::string error;
    const auto outcome = LoadSettings(dir.path(), settings, [&](SettingsRecord& record) {
        ++setups;
        EXPECT_EQ(record.Raw(), SettingsRecord::Bytes{});
        record.Set(field::handleName, "taro");
        return true;
    }, error);
    EXPECT_EQ(outcome, LoadOutcome::FirstRun);
    EXPECT_EQ(setups, 1);
    // The name lands at offset 62, and the tail after the 1020-byte record is written as zeros.
    const Vec plain = Decipher(ReadAll(File()));
    ASSERT_EQ(plain.size(), 1600u);
    EXPECT_EQ(Slice(plain, 62, 5), test::Bytes(std::string_view("taro\0", 5)));
    EXPECT_EQ(Slice(plain, 1020, 580), Vec(580, 0));
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, ACancelledFirstRunSavesNothing) {
    StoredSettings settings;
    std::string error;
    // A setup that returns false cancels the first run and nothing is saved.
    EXPECT_EQ(LoadSettings(dir.path(), settings, [](SettingsRecord&) { return false; }, error), LoadOutcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsFileTest, EveryFieldLandsAtItsOffset) {
    StoredSettings settings;
    SettingsRecord& r = settings.record;
    // The name is stored as cp932, so the bytes expected at 62 are its cp932 encoding.
    const std::string name = Cp932Text("たろう");
    r.Set(field::handleName, name);
    r.Set(field::chatName, "chat");
    r.Set(field::ownKey, Key{'k', 'e', 'y', 0, '5', '6', '7', '8'});
    r.Set(field::maxClients, 12);
    r.Set(field::autoAccept, 1);
    r.Set(field::timeSignalOn, 1);
    // 0x01020304 is stored little-endian, as 04 03 02 01 in the expected bytes.
    r.Set(field::timeSignalMinutes, 0x01020304);
    r.Set(field::noEnterSend, 1);
    // 300 is 0x12C, stored as 2C 01 00 00.
    r.Set(field::logResendCount, 300);
    r.Set(field::arrivalMessage, "in");
    r.Set(field::leaveMessage, "out");
    r.Set(field::noAutoLogSave, 1);
    r.Set(field::guestPassphrase, "pass");
    r.Set(field::startupPassword, "12345678");
    r.Set(field::defaultServer, "192.168.100.200");
    r.Set(field::logPrefix, "abcde");
    r.Set(field::guestAuthOn, 1);
    r.Set(field::rememberFontColour, 1);
    r.Set(field::chatBackground, 0x00005252);
    r.Set(field::secretOn, 1);
    r.Set(field::surpriseAction, 4);
    r.Set(field::trayIconIndex, 6);
    r.Set(field::trayMessage, "tip");
    r.Set(field::miniMessengerOn, 1);
    r.Set(field::miniPagerOn, 1);
    r.Set(field::launchAppOn, 1);
    r.Set(field::appPath, "/bin/app");
    r.Set(field::miniColour, 1);
    r.Set(field::appArguments, "-x");
    r.Set(field::returnPassword, "secret");
    std::string error;
    ASSERT_TRUE(SaveSettings(dir.path(), settings, error)) << error;
    const Vec plain = Decipher(ReadAll(File()));

    struct Expect {
        std::size_t offset;
        Vec bytes;
    };
    // Numbers are little-endian 32-bit words, texts are NUL-terminated within their fields, and
    // unset fields and gaps stay zero. The words from 176 on are maxClients, autoAccept,
    // timeSignalOn, timeSignalMinutes, noEnterSend and logResendCount. The 8-byte own key at 164
    // is copied with its inner zero. At 952, miniColour takes two bytes, so appArguments starts at
    // 954. returnPassword fills the record's last six bytes with no terminator.
    const Expect expects[] = {
        {0, Vec(62, 0)},
        {62, Vec{0x82, 0xBD, 0x82, 0xEB, 0x82, 0xA4, 0}},
        {103, test::Bytes(std::string_view("chat\0", 5))},
        {164, Vec{'k', 'e', 'y', 0, '5', '6', '7', '8', 0, 0, 0, 0}},
        {176, Vec{12, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0, 0x2C, 1, 0, 0}},
        {200, test::Bytes(std::string_view("in\0", 3))},
        {300, test::Bytes(std::string_view("out\0", 4))},
        {400, Vec(24, 0)},
        {424, Vec{1, 0, 0, 0, 'p', 'a', 's', 's', 0}},
        {470, test::Bytes(std::string_view("12345678\0\0", 10))},
        {480, test::Bytes(std::string_view("192.168.100.200\0\0", 17))},
        {497, test::Bytes(std::string_view("abcde\0\0", 7))},
        {504, Vec{1, 0, 0, 0, 1, 0, 0, 0}},
        {572, Vec{0x52, 0x52, 0x00, 0x00, 1, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 't', 'i', 'p', 0}},
        {640, Vec{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, '/', 'b', 'i', 'n'}},
        {952, Vec{1, 0, '-', 'x', 0}},
        {1014, test::Bytes("secret")},
        {1020, Vec(580, 0)},
    };
    for (const Expect& e : expects) EXPECT_EQ(Slice(plain, e.offset, e.bytes.size()), e.bytes) << "offset " << e.offset;
}

// A foreign file of random bytes, tail included, must survive a load and a save unchanged; the
// fixed seed repeats the bytes on each run.
TEST_F(SettingsFileTest, LoadThenSaveRewritesTheSameBytesIncludingAForeignTail) {
    std::mt19937 rng(3);
    Vec foreign(1600);
    for (auto& b : foreign) b = static_cast<std::uint8_t>(rng());
    WriteAll(File(), foreign);
    StoredSettings settings;
    std::string error;
    ASSERT_EQ(LoadSettings(dir.path(), settings, {}, error), LoadOutcome::Loaded);
    ASSERT_TRUE(SaveSettings(dir.path(), settings, error));
    EXPECT_EQ(ReadAll(File()), foreign);
}

TEST_F(SettingsFileTest, AShortFileReadsAsZeroWhereItEnds) {
    // The plain record holds "abcdefghijkl..." from offset 62 on and the file stops at 70.
    Vec plain(70, 0);
    for (std::size_t i = 62; i < 70; ++i) plain[i] = static_cast<std::uint8_t>('a' + i - 62);
    for (auto& b : plain) b ^= FileXor();
    WriteAll(File(), plain);
    StoredSettings settings;
    settings.tail.fill(9);
    std::string error;
    ASSERT_EQ(LoadSettings(dir.path(), settings, {}, error), LoadOutcome::Loaded);
    // Bytes past the end of the file read as zero. The name therefore stops at the file's end as
    // "abcdefgh", later fields are zero, and the tail is zeroed even though it held 9s.
    EXPECT_EQ(settings.record.Get(field::handleName), "abcdefgh");
    EXPECT_EQ(settings.record.Get(field::maxClients), 0u);
    EXPECT_EQ(settings.record.Get(field::returnPassword), "");
    EXPECT_EQ(settings.tail, (std::array<std::uint8_t, 580>{}));
}

TEST_F(SettingsFileTest, AnUnreadableFileIsAFailureNotAFirstRun) {
    // A directory at the file's path exists but cannot be read. The load fails without running
    // setup, and the record keeps its value.
    std::filesystem::create_directory(File());  // exists, but reads fail
    StoredSettings settings;
    settings.record.Set(field::handleName, "kept");
    bool setupRan = false;
    std::string error;
    EXPECT_EQ(LoadSettings(dir.path(), settings, [&](SettingsRecord&) { return setupRan = true; }, error), LoadOutcome::Failed);
    EXPECT_FALSE(setupRan);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(settings.record.Get(field::handleName), "kept");
}

TEST_F(SettingsFileTest, AFailedSaveReportsAndLeavesTheOldFile) {
    StoredSettings settings;
    std::string error;
    // Saving into a missing directory fails, and the reason names that directory.
    EXPECT_FALSE(SaveSettings(dir.path() / "missing-dir", settings, error));
    EXPECT_NE(error.find("missing-dir"), std::string::npos);

    // With a directory in the file's place, the save fails, leaves the directory's contents alone
    // and leaves no temporary file behind.
    std::filesystem::create_directory(File());
    std::filesystem::path inside = File() / "keep";
    WriteAll(inside, {1, 2, 3});
    EXPECT_FALSE(SaveSettings(dir.path(), settings, error));
    EXPECT_EQ(ReadAll(inside), (Vec{1, 2, 3}));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "cinf.bsc") << "a temporary file was left behind";
}

// handleName holds at most 40 bytes plus a terminator. 41 unterminated bytes read back as 40.
// Setting 41 bytes is refused, and setting 40 is accepted with byte 102 (62 + 40) set to zero.
// logPrefix refuses six bytes, while returnPassword, which has no terminator, takes six.
TEST(SettingsRecord, TextFieldsAreReadWithinTheirLimitAndSetWithinIt) {
    SettingsRecord record;
    std::fill_n(record.Raw().begin() + 62, 41, std::uint8_t{'x'});  // no terminator at all
    EXPECT_EQ(record.Get(field::handleName), std::string(40, 'x'));
    EXPECT_FALSE(record.Set(field::handleName, std::string(41, 'y')));
    EXPECT_TRUE(record.Set(field::handleName, std::string(40, 'y')));
    EXPECT_EQ(record.Raw()[102], 0);
    EXPECT_FALSE(record.Set(field::logPrefix, "sixsix"));
    EXPECT_TRUE(record.Set(field::returnPassword, "sixsix"));
    EXPECT_EQ(record.Get(field::returnPassword), "sixsix");
}

// A zero maxClients becomes 6 and zero minutes become 10, while nonzero values stay. An empty chat
// name takes the handle name, and empty arrival and leave messages get fixed texts. Fields already
// set are kept.
TEST(ApplySettingsDefaults, FillsWhatZeroStandsFor) {
    struct Case {
        std::uint32_t maxClients, minutes;
        std::uint32_t expectMax, expectMinutes;
    };
    for (const Case& c : {Case{0, 0, 6, 10}, Case{3, 25, 3, 25}}) {
        SettingsRecord record;
        record.Set(field::handleName, "hanako");
        record.Set(field::maxClients, c.maxClients);
        record.Set(field::timeSignalMinutes, c.minutes);
        ApplySettingsDefaults(record);
        EXPECT_EQ(record.Get(field::maxClients), c.expectMax);
        EXPECT_EQ(record.Get(field::timeSignalMinutes), c.expectMinutes);
        EXPECT_EQ(record.Get(field::chatName), "hanako");
        EXPECT_EQ(record.Get(field::arrivalMessage), Cp932Text("さんがやってきました。"));
        EXPECT_EQ(record.Get(field::leaveMessage), Cp932Text("さんが帰りました。"));
    }
    SettingsRecord kept;
    kept.Set(field::chatName, "nick");
    kept.Set(field::arrivalMessage, "hi");
    ApplySettingsDefaults(kept);
    EXPECT_EQ(kept.Get(field::chatName), "nick");
    EXPECT_EQ(kept.Get(field::arrivalMessage), "hi");
}

}  // namespace
}  // namespace orvel
