/*
 * Checks DirectoryLock, which lets one holder at a time write to a directory. Take reports Taken,
 * HeldByAnother, or Failed with a reason. The lock is released when its holder is destroyed. A
 * Take that succeeds first removes the temporary files that interrupted saves left behind.
 */
#include "store/directory_lock.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace orvel {
namespace {

using Outcome = DirectoryLock::Outcome;

// Drops the error text; these tests check only the outcome.
Outcome Take(DirectoryLock& lock, const std::filesystem::path& dir) {
    std::string error;
    return lock.Take(dir, error);
}

TEST(DirectoryLock, OneHolderAtATime) {
    test::TempDir dir;
    {
        DirectoryLock first;
        ASSERT_EQ(Take(first, dir.path()), Outcome::Taken);
        EXPECT_TRUE(first.Held());
        DirectoryLock second;
        EXPECT_EQ(Take(second, dir.path()), Outcome::HeldByAnother);
        EXPECT_FALSE(second.Held());

        test::TempDir other;
        DirectoryLock elsewhere;
        EXPECT_EQ(Take(elsewhere, other.path()), Outcome::Taken) << "another directory has its own writer";
    }
    DirectoryLock after;
    EXPECT_EQ(Take(after, dir.path()), Outcome::Taken) << "the lock ends with its holder";
}

TEST(DirectoryLock, AMissingDirectoryIsAFailureThatSaysWhy) {
    test::TempDir dir;
    DirectoryLock lock;
    std::string error;
    EXPECT_EQ(lock.Take(dir.path() / "missing", error), Outcome::Failed);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(lock.Held());
}

TEST(DirectoryLock, TakingItRemovesWhatInterruptedSavesLeftAndNothingElse) {
    test::TempDir dir;
    // A leftover is a dot, one of four stored file names, a dot and exactly six characters. Each
    // kept name breaks one part of that pattern: a three- or seven-character suffix, an unknown
    // base name, or no leading dot.
    const std::vector<std::string> leftOvers{".cinf.bsc.a1B2c3", ".scf.bsc.XyZ789", ".userdata.dat.000000",
                                             ".orvel.conf.Q1w2E3"};
    const std::vector<std::string> kept{"cinf.bsc",     "scf.bsc",          "ov20261212.txt", ".cinf.bsc.abc",
                                        ".bashrc.abcdef", ".scf.bsc.abcdefg", "cinf.bsc.abcdef"};
    for (const auto& names : {leftOvers, kept})
        for (const std::string& name : names) test::WriteAll(dir.path() / name, {1});

    {
        DirectoryLock holder;
        ASSERT_EQ(Take(holder, dir.path()), Outcome::Taken);
        // These are recreated while the lock is held, as a running holder's saves would be, and a
        // refused Take must leave them alone.
        for (const std::string& name : leftOvers) test::WriteAll(dir.path() / name, {1});  // the holder's saves under way
        DirectoryLock refused;
        ASSERT_EQ(Take(refused, dir.path()), Outcome::HeldByAnother);
        for (const std::string& name : leftOvers) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
    }
    // Only a Take that succeeds clears the leftovers, and it clears them once the earlier holder
    // is gone.
    DirectoryLock lock;
    ASSERT_EQ(Take(lock, dir.path()), Outcome::Taken);
    for (const std::string& name : leftOvers) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
}

}  // namespace
}  // namespace orvel
