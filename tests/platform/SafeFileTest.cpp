/*
 * Checks on real files that replacing swaps the content but keeps mode and links, and that
 * publishing a staged file refuses a taken name. Directory listings after the calls show whether a
 * temporary file was left behind.
 */
#include "platform/SafeFile.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(SafeFile, ReplaceKeepsThePermissionsOfTheOldFile) {
    TestDir dir;
    TestDir::Write("data", "old");
    ::chmod("data", 0640);
    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    EXPECT_EQ(TestDir::Read("data"), "new");
    struct stat info;
    ASSERT_EQ(::stat("data", &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

TEST(SafeFile, ReplaceThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    TestDir dir;
    fs::create_directory("real");
    TestDir::Write("real/data", "old");
    fs::create_symlink("real/data", "data");
    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    // Renaming a new file over "data" itself would have turned the link into a regular file.
    EXPECT_TRUE(fs::is_symlink("data"));
    EXPECT_EQ(TestDir::Read("real/data"), "new");
    EXPECT_EQ(TestDir::Entries("real"), std::vector<std::string>{"data"});
}

TEST(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TestDir dir;
    TestDir::Write("data", "old content");
    {
        // The new content is longer than the limit of 4, so the write fails partway. The old
        // content is written before the limit exists.
        FileSizeLimit limit(4);
        EXPECT_EQ(ReplaceFileSafely("data", "much longer new content"), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("data"), "old content");
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

TEST(SafeFile, PublishNewNeverReplacesAnything) {
    TestDir dir;
    TestDir::Write("taken", "first");
    // The link's target does not exist; a publish that followed the link would create "elsewhere".
    fs::create_symlink("elsewhere", "link");
    fs::create_directory("folder");
    StagedFile staged;
    ASSERT_EQ(staged.Write("", "second"), FileError::None);
    for (const char *name : {"taken", "link", "folder"})
        EXPECT_EQ(staged.PublishNew(name), FileError::NameTaken) << name;
    EXPECT_EQ(TestDir::Read("taken"), "first");
    EXPECT_FALSE(TestDir::Exists("elsewhere"));
    // Three refusals must leave the staged content intact, so the same object can still be
    // published under a free name.
    ASSERT_EQ(staged.PublishNew("free"), FileError::None);
    EXPECT_EQ(TestDir::Read("free"), "second");
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"folder", "free", "link", "taken"}));
}
