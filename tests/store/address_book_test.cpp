/*
 * Checks the address book's file format and the in-memory book it loads into. A save writes a
 * plain little-endian count at offset 0, then fifty 116-byte entries and a 1000-byte tail, all
 * XORed with the one byte BlockXor gives. A load reverses that and reads at most fifty entries.
 * The fixture gives each test a fresh directory, and its Load and Save helpers pass OwnKey unless
 * a test names another key. Guest entries, built with GuestPlaceholderKey, stay in memory but are
 * neither written to the file nor read back from it.
 */
#include "store/address_book.h"

#include <gtest/gtest.h>

#include <random>

#include "bytes.h"
#include "cipher/constant_keys.h"
#include "store/little_endian.h"
#include "temp_dir.h"
#include "xor_fold.h"

namespace orvel {
namespace {

using Vec = std::vector<std::uint8_t>;
using test::KeyOf;
using test::ReadAll;
using test::WriteAll;

const Key OwnKey = KeyOf("my-key-8");

// Two passes, each with its own 0xCF, which cancel: the block is XORed with four folded keys.
std::uint8_t BlockXor(const Key& ownKey) {
    return test::Fold(AddressBookFilePair.first) ^ test::Fold(AddressBookFilePair.second) ^
           test::Fold(AddressBookFileKeyE) ^ test::Fold(ownKey);
}

// Each test gets its own temporary directory, so files from one test never reach another; the book
// lives in "scf.bsc" there.
class AddressBookFileTest : public testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path File() const { return dir.path() / "scf.bsc"; }

    // A failed load is recorded as a non-fatal expectation with its error text, and the helper
    // still returns whatever the load left in stored.
    StoredAddressBook Load(const Key& key = OwnKey) {
        StoredAddressBook stored;
        std::string error;
        EXPECT_TRUE(LoadAddressBook(dir.path(), key, stored, error)) << error;
        return stored;
    }
    // The error text is dropped; tests judge a save by its SaveOutcome alone.
    SaveOutcome Save(const StoredAddressBook& stored) {
        std::string error;
        return SaveAddressBook(dir.path(), OwnKey, stored, error);
    }
};

TEST_F(AddressBookFileTest, SavedEntriesDecipherToTheirOffsets) {
    StoredAddressBook stored;
    ASSERT_EQ(stored.book.Add("alice", "abcdefgh"), AddressBook::AddResult::Added);
    ASSERT_EQ(stored.book.Add("bob", "12345678"), AddressBook::AddResult::Added);
    AddressBookEntry& bob = stored.book.Entry(1);
    bob.online = 1;
    bob.sessionKey1 = Key{1, 2, 3, 4, 5, 6, 7, 8};
    bob.socket = 0x0A0B0C0D;
    bob.slotIndex = 11;
    bob.sessionKey2 = Key{9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(Save(stored), SaveOutcome::Saved);

    Vec file = ReadAll(File());
    // 6804 = 4 count bytes + 50 entries × 116 + a 1000-byte tail, which must decipher to zeros.
    ASSERT_EQ(file.size(), 6804u);
    EXPECT_EQ(GetU32(file.data(), 0), 2u);
    // The count is stored in plain, so only the bytes from offset 4 on are XORed.
    for (std::size_t i = 4; i < file.size(); ++i) file[i] ^= BlockXor(OwnKey);
    const std::uint8_t* e0 = file.data() + 4;
    const std::uint8_t* e1 = e0 + 116;
    // Within an entry, offset 0 holds the online word, and the name starts at 4 and runs up to the
    // key at 45, which takes 8 bytes plus a terminator.
    EXPECT_EQ(Vec(e0 + 4, e0 + 10), test::Bytes(std::string_view("alice\0", 6)));
    EXPECT_EQ(Vec(e0 + 45, e0 + 54), test::Bytes(std::string_view("abcdefgh\0", 9)));
    EXPECT_EQ(GetU32(e1, 0), 1u);
    EXPECT_EQ(Vec(e1 + 4, e1 + 8), test::Bytes(std::string_view("bob\0", 4)));
    EXPECT_EQ(Vec(e1 + 45, e1 + 54), test::Bytes(std::string_view("12345678\0", 9)));
    // The rest of bob's entry, in order: sessionKey1 at 54, socket at 64 and slotIndex at 68 as
    // little-endian words, and sessionKey2 at 72.
    EXPECT_EQ(Vec(e1 + 54, e1 + 62), (Vec{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(GetU32(e1, 64), 0x0A0B0C0Du);
    EXPECT_EQ(GetU32(e1, 68), 11u);
    EXPECT_EQ(Vec(e1 + 72, e1 + 80), (Vec{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(Vec(file.begin() + 5804, file.end()), Vec(1000, 0));
}

// Random bytes with count 3 stand for a file another program wrote. Every byte, including the
// unread entries and the tail, must come back unchanged after a load and a save. The fixed seed
// makes the bytes the same on each run.
TEST_F(AddressBookFileTest, LoadThenSaveRewritesTheSameBytesIncludingForeignOnes) {
    std::mt19937 rng(5);
    Vec foreign(6804);
    for (auto& b : foreign) b = static_cast<std::uint8_t>(rng());
    PutU32(foreign.data(), 0, 3);
    WriteAll(File(), foreign);
    const StoredAddressBook stored = Load();
    EXPECT_EQ(stored.book.Count(), 3);
    ASSERT_EQ(Save(stored), SaveOutcome::Saved);
    EXPECT_EQ(ReadAll(File()), foreign);
}

// The count is not enciphered, so a wrong key still finds one entry, but the name is XORed with a
// byte folded from that key and deciphers to something else.
TEST_F(AddressBookFileTest, AnotherOwnKeyGarblesNamesButKeepsTheCount) {
    StoredAddressBook stored;
    stored.book.Add("alice", "abcdefgh");
    ASSERT_EQ(Save(stored), SaveOutcome::Saved);
    EXPECT_EQ(Load().book.Entry(0).Name(), "alice");
    const StoredAddressBook wrong = Load(KeyOf("other-k!"));
    EXPECT_EQ(wrong.book.Count(), 1);
    EXPECT_NE(wrong.book.Entry(0).Name(), "alice");
}

// Counts past the table's fifty slots must load as a count between 0 and 50. The largest,
// 0xFFFFFFFF, would read as -1 if taken as a signed int.
TEST_F(AddressBookFileTest, ADamagedCountNeverReachesPastTheTable) {
    for (const std::uint32_t count : {51u, 1000u, 0xFFFFFFFFu}) {
        Vec file(6804, 0);
        PutU32(file.data(), 0, count);
        WriteAll(File(), file);
        const int loaded = Load().book.Count();
        EXPECT_GE(loaded, 0);
        EXPECT_LE(loaded, 50);
    }
}

// A missing file loads as an empty book. The 14-byte file then holds count 1 and ten entry bytes:
// four for the online word and six that decipher to 'A' in the name field. The absent bytes read
// as zero, which ends the name at "AAAAAA" and leaves the second entry empty.
TEST_F(AddressBookFileTest, AShortOrMissingFileLoadsWithoutGarbage) {
    EXPECT_EQ(Load().book.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(File())) << "loading must not create the file";
    Vec file(4 + 10, 0);
    PutU32(file.data(), 0, 1);
    for (std::size_t i = 4; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>('A' ^ BlockXor(OwnKey));
    WriteAll(File(), file);
    const StoredAddressBook stored = Load();
    EXPECT_EQ(stored.book.Entry(0).Name(), "AAAAAA");
    EXPECT_EQ(stored.book.Entry(1).Name(), "");
}

// With no file, an empty book is Skipped. Once the file exists, an emptied book is saved with
// count 0; otherwise the old file would bring the removed friend back.
TEST_F(AddressBookFileTest, AnEmptyBookCreatesNoFileButClearsAnExistingOne) {
    StoredAddressBook stored;
    EXPECT_EQ(Save(stored), SaveOutcome::Skipped);
    EXPECT_FALSE(std::filesystem::exists(File()));
    stored.book.Add("alice", "abcdefgh");
    ASSERT_EQ(Save(stored), SaveOutcome::Saved);
    stored.book.Remove(0);
    ASSERT_EQ(Save(stored), SaveOutcome::Saved);
    EXPECT_EQ(Load().book.Count(), 0) << "a deleted friend came back";
}

// Builds a guest entry: a name with GuestPlaceholderKey as its secret key.
AddressBookEntry Guest(const char* name) {
    AddressBookEntry entry;
    entry.SetName(name);
    entry.SetSecretKey(GuestPlaceholderKey);
    return entry;
}

// Friends and guests interleaved, as a run with guest logins leaves the book.
AddressBook FriendsAmongGuests() {
    // Add appends at Count, so after guests are written straight into Entries() the count must be
    // raised with SetCount before the next Add. Without that, bob would overwrite visitor1 at
    // index 1. The result is alice, visitor1, visitor2, bob, visitor3.
    AddressBook book;
    book.Add("alice", "abcdefgh");
    book.Entries()[1] = Guest("visitor1");
    book.Entries()[2] = Guest("visitor2");
    book.SetCount(3);
    book.Add("bob", "12345678");
    book.Entries()[4] = Guest("visitor3");
    book.SetCount(5);
    return book;
}

// Lists the names of the first Count entries only, so cleared slots past the count are left out.
std::vector<std::string> Names(const AddressBook& book) {
    std::vector<std::string> names;
    for (int i = 0; i < book.Count(); ++i) names.push_back(book.Entry(i).Name());
    return names;
}

TEST_F(AddressBookFileTest, GuestsAreNeitherSavedNorLoaded) {
    const std::vector<std::string> friends{"alice", "bob"};
    StoredAddressBook saved;
    saved.book = FriendsAmongGuests();
    ASSERT_EQ(Save(saved), SaveOutcome::Saved);
    EXPECT_EQ(GetU32(ReadAll(File()).data(), 0), 2u) << "the count on file counts friends only";
    EXPECT_EQ(Names(Load().book), friends);
    EXPECT_EQ(Names(saved.book), (std::vector<std::string>{"alice", "visitor1", "visitor2", "bob", "visitor3"}))
        << "the book in memory keeps its guests while their sessions last";

    // A file an older program wrote, guests included.
    Vec file(6804, 0);
    PutU32(file.data(), 0, 5);
    const AddressBook older = FriendsAmongGuests();
    // Each entry is encoded in plain at 4 + i × 116 and the block is XORed afterwards. This is the
    // layout a save produces, but with a count of 5 that includes the guests.
    for (int i = 0; i < older.Count(); ++i) older.Entry(i).Encode(file.data() + 4 + static_cast<std::size_t>(i) * 116);
    for (std::size_t i = 4; i < file.size(); ++i) file[i] ^= BlockXor(OwnKey);
    WriteAll(File(), file);
    const StoredAddressBook loaded = Load();
    EXPECT_EQ(Names(loaded.book), friends);
    // With the guests dropped, bob moves up to index 1 and keeps his key, so the loaded book is
    // compacted rather than left with gaps.
    EXPECT_EQ(loaded.book.Entry(1).SecretKey(), KeyOf("12345678"));
}

// A book whose only entry is a guest has nothing to write, so no file is created.
TEST_F(AddressBookFileTest, ABookOfGuestsOnlyIsNoReasonToCreateTheFile) {
    StoredAddressBook stored;
    stored.book.Entries()[0] = Guest("visitor");
    stored.book.SetCount(1);
    EXPECT_EQ(Save(stored), SaveOutcome::Skipped);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// The empty name with key "abc" gives BadKey, so the key is checked before the name. The full book
// rejects even an empty name and key with Full, so capacity is checked first. A 7-byte key is
// refused and a 12-byte one accepted. Names may be up to 40 bytes: the last two cases differ only
// in a 41st byte.
TEST(AddressBook, AddFollowsTheEditorsRulesInOrder) {
    struct Case {
        const char* name;
        std::string key;
        AddressBook::AddResult expected;
    };
    const Case cases[] = {
        {"alice", "abcdefgh", AddressBook::AddResult::Added},
        {"long-key", "abcdefghijkl", AddressBook::AddResult::Added},  // counts by its first 8 bytes
        {"short", "abcdefg", AddressBook::AddResult::BadKey},
        {"", "abcdefgh", AddressBook::AddResult::EmptyName},
        {"", "abc", AddressBook::AddResult::BadKey},
        {"a-name-of-forty-one-bytes-is-one-too-lon", "abcdefgh", AddressBook::AddResult::Added},
        {"a-name-of-forty-one-bytes-is-one-too-long", "abcdefgh", AddressBook::AddResult::NameTooLong},
    };
    for (const Case& c : cases) {
        AddressBook book;
        EXPECT_EQ(book.Add(c.name, c.key), c.expected) << c.name;
        // A refused Add must leave the book empty.
        EXPECT_EQ(book.Count(), c.expected == AddressBook::AddResult::Added ? 1 : 0);
    }
    AddressBook full;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(full.Add("f" + std::to_string(i), "abcdefgh"), AddressBook::AddResult::Added);
    EXPECT_EQ(full.Add("", ""), AddressBook::AddResult::Full);
    EXPECT_EQ(full.Count(), 50);
}

// Removing index 0 of a, b, c shifts whole entries down, so c keeps its slotIndex of 7. The
// vacated third slot is cleared, name and 9-byte key alike. Indexes at or past Count and negative
// ones are refused with false, and Find gives the index or -1.
TEST(AddressBook, RemoveMovesWholeEntriesDownAndClearsTheLast) {
    AddressBook book;
    for (const char* name : {"a", "b", "c"}) book.Add(name, "abcdefgh");
    book.Entry(2).slotIndex = 7;
    ASSERT_TRUE(book.Remove(0));
    EXPECT_EQ(book.Count(), 2);
    EXPECT_EQ(book.Entry(0).Name(), "b");
    EXPECT_EQ(book.Entry(1).Name(), "c");
    EXPECT_EQ(book.Entry(1).slotIndex, 7u);
    EXPECT_EQ(book.Entry(2).Name(), "");
    EXPECT_EQ(book.Entry(2).key, (std::array<std::uint8_t, 9>{}));
    EXPECT_FALSE(book.Remove(2));
    EXPECT_FALSE(book.Remove(-1));
    EXPECT_EQ(book.Find("c"), 1);
    EXPECT_EQ(book.Find("a"), -1);
}

}  // namespace
}  // namespace orvel
