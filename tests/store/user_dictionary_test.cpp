/*
 * Tests the user dictionary's saved file layout and its reload, the limits that Add and Remove
 * keep, and that a file with an oversized count loads within bounds.
 */
#include "store/user_dictionary.h"

#include <gtest/gtest.h>

#include "store/little_endian.h"
#include "temp_dir.h"

namespace orvel {
namespace {

using test::ReadAll;

TEST(UserDictionary, SavedFileHasTheMarkerTheCountAndEverySlot) {
    test::TempDir dir;
    UserDictionary dictionary;
    ASSERT_EQ(dictionary.Add("hello"), UserDictionary::AddResult::Added);
    ASSERT_EQ(dictionary.Add("bye"), UserDictionary::AddResult::Added);
    std::string error;
    ASSERT_TRUE(SaveDictionary(dir.path(), dictionary, error)) << error;
    const auto file = ReadAll(dir.path() / "userdata.dat");
    // The file is 8 header bytes plus 70 slots of 51 bytes (8 + 70 × 51 = 3578), so all 70 slots
    // are written even with only two phrases.
    ASSERT_EQ(file.size(), 3578u);
    EXPECT_EQ(GetU32(file.data(), 0), 85u);
    EXPECT_EQ(GetU32(file.data(), 4), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 8), "hello");
    // The second phrase starts one 51-byte slot after the first, at offset 59.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 8 + 51), "bye");

    UserDictionary loaded;
    ASSERT_TRUE(LoadDictionary(dir.path(), loaded, error));
    EXPECT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.Phrase(1), "bye");
}

TEST(UserDictionary, AddAndRemoveFollowTheEditorsRules) {
    UserDictionary dictionary;
    EXPECT_EQ(dictionary.Add(""), UserDictionary::AddResult::Empty);
    // A phrase holds at most 50 characters, so 51 is refused and 50 is accepted.
    EXPECT_EQ(dictionary.Add(std::string(51, 'x')), UserDictionary::AddResult::TooLong);
    EXPECT_EQ(dictionary.Add(std::string(50, 'x')), UserDictionary::AddResult::Added);
    // These 69 phrases and the 50-x phrase fill all 70 places, so the next Add reports Full.
    for (int i = 1; i < 70; ++i) ASSERT_EQ(dictionary.Add("p" + std::to_string(i)), UserDictionary::AddResult::Added);
    EXPECT_EQ(dictionary.Add("one more"), UserDictionary::AddResult::Full);
    ASSERT_TRUE(dictionary.Remove(0));
    EXPECT_EQ(dictionary.Count(), 69u);
    EXPECT_EQ(dictionary.Phrase(0), "p1");
    // An index past the last phrase gives an empty string, and Remove on it returns false.
    EXPECT_EQ(dictionary.Phrase(69), "");
    EXPECT_FALSE(dictionary.Remove(69));
}

TEST(UserDictionary, ADamagedCountIsHeldToSeventy) {
    test::TempDir dir;
    // Every byte is 'z', so no slot has a terminator; the count field is then overwritten with
    // 5000.
    std::vector<std::uint8_t> file(3578, 'z');
    PutU32(file.data(), 4, 5000);
    test::WriteAll(dir.path() / "userdata.dat", file);
    UserDictionary dictionary;
    std::string error;
    ASSERT_TRUE(LoadDictionary(dir.path(), dictionary, error));
    EXPECT_EQ(dictionary.Count(), 70u);
    EXPECT_EQ(dictionary.Phrase(69), std::string(50, 'z')) << "a slot without terminator is read within its limit";
}

}  // namespace
}  // namespace orvel
