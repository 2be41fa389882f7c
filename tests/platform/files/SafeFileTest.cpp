/*
 * Checks that saving a file either puts the new content in place or leaves the old file as it was.
 * ReplaceFileSafely does this in one call; StagedFile splits it into Write, which gets a directory
 * prefix and the content, and then PublishNew for a name that must be free or Exchange for one in
 * use. Each test works in a TestDir of its own with relative names, and many end by listing the
 * directory, so that a forgotten scratch file fails the test. Some tests need root or certain file
 * system features and skip themselves otherwise.
 */
#include "platform/files/SafeFile.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SafeFile, ReplaceKeepsThePermissionsOfTheOldFile) {
    TestDir dir;
    TestDir::Write("data", "old");
    ::chmod("data", 0640);
    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    EXPECT_EQ(TestDir::Read("data"), "new");
    struct stat info;
    ASSERT_EQ(::stat("data", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

TEST(SafeFile, ReplaceThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    TestDir dir;
    fs::create_directory("real");
    TestDir::Write("real/data", "old");
    fs::create_symlink("real/data", "data");
    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    EXPECT_TRUE(fs::is_symlink("data"));
    EXPECT_EQ(TestDir::Read("real/data"), "new");
    EXPECT_EQ(TestDir::Entries("real"), std::vector<std::string>{"data"});
}

TEST(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TestDir dir;
    TestDir::Write("data", "old content");
    {
        // The new content has 23 bytes, so the limit of 4 stops it partway. The inner block ends
        // the limit before the checks that follow.
        FileSizeLimit limit(4);
        EXPECT_EQ(ReplaceFileSafely("data", "much longer new content"), FileError::NoSpace);
    }
    EXPECT_EQ(TestDir::Read("data"), "old content");
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

TEST(SafeFile, PublishNewNeverReplacesAnything) {
    TestDir dir;
    TestDir::Write("taken", "first");
    // The link leads nowhere, so a check that follows links would take the name for free.
    // PublishNew must refuse it and must not create elsewhere through it.
    fs::create_symlink("elsewhere", "link");
    fs::create_directory("folder");
    StagedFile staged;
    ASSERT_EQ(staged.Write("", "second"), FileError::None);
    for (const char *name : {"taken", "link", "folder"})
        EXPECT_EQ(staged.PublishNew(name), FileError::NameTaken) << name;
    EXPECT_EQ(TestDir::Read("taken"), "first");
    EXPECT_FALSE(TestDir::Exists("elsewhere"));
    // A refused name does not use up the staged file: after three refusals the same object still
    // publishes its content.
    ASSERT_EQ(staged.PublishNew("free"), FileError::None);
    EXPECT_EQ(TestDir::Read("free"), "second");
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"folder", "free", "link", "taken"}));
}

TEST(SafeFile, AFileThisUserMayNotWriteOrReadIsNeverReplaced) {
    const struct {
        const char *name;
        mode_t mode;
    } cases[] = {{"read-only", 0444}, {"no permissions at all", 0000}, {"execute only", 0111}};
    for (const auto &c : cases) {
        TestDir dir;
        TestDir::Write("data", "old");
        fs::create_symlink("data", "link");
        ::chmod("data", c.mode);
        // Both the plain name and the link are refused, and the reported failure names the file
        // itself, not the link that led there.
        for (const char *path : {"data", "link"}) {
            EXPECT_EQ(ReplaceFileSafely(path, "new"), FileError::ReadOnly) << c.name << " " << path;
            EXPECT_EQ(LastFileFailure().path, "data") << c.name;
        }
        ::chmod("data", 0644);
        // Reading works again only with the mode just restored, as 0000 and 0111 shut out an
        // ordinary user.
        EXPECT_EQ(TestDir::Read("data"), "old") << c.name;
        EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"data", "link"})) << c.name;
    }
}

TEST(SafeFile, OnlyARegularFileIsEverReplaced) {
    TestDir dir;
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    fs::create_directory("folder");
    std::vector<std::string> targets{"fifo", "folder"};
    // Only root may make a device node, so an ordinary user tests the fifo and the folder alone.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
        targets.push_back("null");
    }
    for (const std::string &target : targets) {
        fs::create_symlink(target, "link-" + target);
        for (const std::string &path : {target, "link-" + target})
            EXPECT_EQ(ReplaceFileSafely(path, "new"), FileError::NotRegularFile) << path;
    }
    EXPECT_TRUE(fs::is_fifo("fifo"));
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_TRUE(fs::is_empty("folder"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::is_character_file("null"));
    }
    // Each target and its link are still there and nothing else: 4 entries, or 6 with the device.
    EXPECT_EQ(TestDir::Entries().size(), targets.size() * 2);
}

TEST(SafeFile, ReplaceKeepsTheOwnerAndGroupOfTheOldFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TestDir dir;
    TestDir::Write("data", "old");
    ASSERT_EQ(::chown("data", 4242, 4343), 0);
    ::chmod("data", 0600);
    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    struct stat info;
    ASSERT_EQ(::stat("data", &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(TestDir::Read("data"), "new");
}

namespace {

void MakeFileAged(const std::string &name, long ageSeconds) {
    TestDir::Write(name, "left over");
    ASSERT_TRUE(TestDir::DateBack(name, ageSeconds));
}

} // namespace

TEST(SafeFile, ScratchFilesOlderThanAnHourAreRemovedOnTheFirstWriteIntoTheirDirectory) {
    TestDir dir;
    fs::create_directory("spool");
    MakeFileAged("spool/.quirlpost-Abc12345", 2 * 3600);        // a killed writer's
    MakeFileAged("spool/.quirlpost-00313.SMS.claim", 2 * 3600); // a killed writer's reservation
    MakeFileAged("spool/.quirlpost-Young123", 10 * 60);         // a writer that may be busy
    MakeFileAged("spool/.quirlpost-0815.SMS.claim", 10 * 60);   // the same, reserving
    MakeFileAged("spool/.quirlpost-save-Abc12345", 2 * 3600);   // maybe the only copy of a file
    MakeFileAged("spool/.quirlpost-short", 2 * 3600);           // not a name this program gives
    MakeFileAged("spool/.quirlpost-Abc1234_", 2 * 3600);        // neither
    MakeFileAged("spool/12345.SMS", 2 * 3600);                  // a job the gateway has not taken
    fs::create_directory("spool/.quirlpost-Dir12345");          // not a file
    // The list is sorted, with digits before capitals before small letters. Two of the aged names,
    // those ending in Abc12345 without save and in 00313.SMS.claim, are missing here because the
    // write removes them.
    const std::vector<std::string> kept{".quirlpost-0815.SMS.claim", ".quirlpost-Abc1234_",
                                        ".quirlpost-Dir12345", ".quirlpost-Young123",
                                        ".quirlpost-save-Abc12345", ".quirlpost-short",
                                        "0001.SMS", "12345.SMS"};
    StagedFile staged;
    ASSERT_EQ(staged.Write("spool/", "job"), FileError::None);
    ASSERT_EQ(staged.PublishNew("spool/0001.SMS"), FileError::None);
    EXPECT_EQ(TestDir::Entries("spool"), kept);

    // Once per directory and run: the directory is not listed again for every job.
    MakeFileAged("spool/.quirlpost-Later123", 2 * 3600);
    StagedFile second;
    ASSERT_EQ(second.Write("spool/", "job"), FileError::None);
    ASSERT_EQ(second.PublishNew("spool/0002.SMS"), FileError::None);
    // This file is as old as the ones removed before, so it can only still be there because no
    // second sweep took place.
    EXPECT_TRUE(TestDir::Exists("spool/.quirlpost-Later123"));
}

TEST(SafeFile, ANameAnotherWriterReservedIsTakenAndItsReservationStays) {
    TestDir dir;
    // A reservation is a file named after the wanted name, with .quirlpost- in front and .claim
    // behind.
    TestDir::Write(".quirlpost-0001.SMS.claim", "");
    StagedFile staged;
    ASSERT_EQ(staged.Write("", "job"), FileError::None);
    EXPECT_EQ(staged.PublishNew("0001.SMS"), FileError::NameTaken);
    EXPECT_FALSE(TestDir::Exists("0001.SMS"));
    ASSERT_EQ(staged.PublishNew("0002.SMS"), FileError::None);
    EXPECT_EQ(TestDir::Read("0002.SMS"), "job");
    // No reservation for 0002.SMS is left behind, while the one that was there before has to stay.
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{".quirlpost-0001.SMS.claim", "0002.SMS"}));
}

TEST(SafeFile, AContentThatStopsWithoutAFailedWriteIsAFailure) {
    TestDir dir;
    TestDir::Write("data", "old");
    const Content stops = [](const auto &write) {
        write("part of it");
        // With errno at zero, an error code derived from errno alone would look like success; the
        // false return value has to count as a failure.
        errno = 0;
        return false;
    };
    StagedFile staged;
    EXPECT_EQ(staged.Write("", stops), FileError::Other);
    EXPECT_EQ(ReplaceFileSafely("data", stops), FileError::Other);
    EXPECT_EQ(TestDir::Read("data"), "old");
    // The failed staged object is still alive here, so its scratch file has to be gone already,
    // not only when the object is destroyed.
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

TEST(SafeFile, ReplaceKeepsTheAccessControlListAndUserAttributes) {
    TestDir dir;
    TestDir::Write("data", "old");
    ::chmod("data", 0640);
    if (std::system("setfacl -m u:4242:rw data 2>/dev/null") != 0)
        GTEST_SKIP() << "no access control lists here";
    if (::setxattr("data", "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes here";
    // getxattr gives -1 for a missing attribute, which becomes an empty string; a value longer
    // than 256 bytes would do so too.
    const auto attribute = [](const char *name) {
        std::string value(256, '\0');
        const ssize_t size = ::getxattr("data", name, value.data(), value.size());
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return value;
    };
    const std::string acl = attribute("system.posix_acl_access");
    struct stat before;
    // The state is taken after setfacl, because the mask of an access control list shows in the
    // group bits: 0640 becomes 0660 here.
    ASSERT_EQ(::stat("data", &before), 0);
    ASSERT_FALSE(acl.empty());

    ASSERT_EQ(ReplaceFileSafely("data", "new"), FileError::None);
    EXPECT_EQ(TestDir::Read("data"), "new");
    EXPECT_EQ(attribute("system.posix_acl_access"), acl);
    EXPECT_EQ(attribute("user.note"), "kept");
    struct stat after;
    ASSERT_EQ(::stat("data", &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST(SafeFile, AFileWithFurtherHardLinksIsNotReplaced) {
    TestDir dir;
    TestDir::Write("data", "old");
    ASSERT_EQ(::link("data", "other name"), 0);
    // Putting a new file under one name would leave the other name on the old content, so the save
    // is refused.
    EXPECT_EQ(ReplaceFileSafely("data", "new"), FileError::HardLinked);
    EXPECT_EQ(TestDir::Read("data"), "old");
    EXPECT_TRUE(fs::equivalent("data", "other name"));
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"data", "other name"}));
}

TEST(SafeFile, AFileThatWouldChangeItsOwnerIsNotReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can play two users";
    TestDir dir;
    ::chmod(".", 0777);
    TestDir::Write("data", "old");
    // User 4343 owns the file and group 4444 may write it. The child saves as user 4242, who
    // cannot give a new file to 4343, so replacing would change the owner.
    ASSERT_EQ(::chown("data", 4343, 4444), 0);
    ::chmod("data", 0664);
    // A member of the file's group, not its owner, saves it.
    const pid_t child = ::fork();
    // The child gives up root for good, which the test process itself must not do. Its _exit skips
    // the exit handlers and output buffers inherited from the parent, and the FileError travels
    // back as the exit status.
    if (child == 0) {
        const gid_t group = 4444;
        // Groups come first and the user id last, since after setuid the process may no longer
        // change its groups. Status 255 marks a failed setup.
        if (::setgroups(1, &group) != 0 || ::setgid(4444) != 0 || ::setuid(4242) != 0)
            ::_exit(255);
        ::_exit(static_cast<int>(ReplaceFileSafely("data", "new")));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FileError::OwnerNotKept));
    EXPECT_EQ(TestDir::Read("data"), "old");
    struct stat info;
    ASSERT_EQ(::stat("data", &info), 0);
    EXPECT_EQ(info.st_uid, 4343u);
    EXPECT_EQ(info.st_gid, 4444u);
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"data"});
}

namespace {

// How many of this process's open handles lead to the file `info` describes.
int HandlesOn(const struct stat &info) {
    int count = 0;
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat open;
        // stat follows the entry to the open file even when that file has no name left; device and
        // inode together identify it.
        if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == info.st_dev && open.st_ino == info.st_ino)
            ++count;
    }
    return count;
}

// Whether no handle of this process leads to `info`'s file within five seconds.
bool LetGo(const struct stat &info) {
    // 500 tries with 10 ms between them make the five seconds; polling allows for a handle that is
    // closed a little later.
    for (int tries = 0; tries < 500; ++tries) {
        if (HandlesOn(info) == 0)
            return true;
        ::usleep(10000);
    }
    return false;
}

} // namespace

TEST(SafeFile, WhatAnExchangeHandedOverLosesItsNameAtOnceAndIsLetGo) {
    const struct {
        const char *name;
        bool link;
    } cases[] = {{"a large file", false}, {"a symbolic link, whose target stays", true}};
    for (const auto &c : cases) {
        TestDir dir;
        TestDir::Write("target", std::string(4 << 20, 'x'));
        if (c.link)
            ASSERT_EQ(::symlink("target", "data"), 0) << c.name;
        else
            ASSERT_EQ(::rename("target", "data"), 0) << c.name;
        struct stat old;
        // lstat describes the link itself, so in the second case the link's inode is what the
        // exchange hands over, and the target is not touched.
        ASSERT_EQ(::lstat("data", &old), 0) << c.name;
        {
            // While this block lasts, Path names what stood under data before; leaving the block
            // destroys the staged file and with it that name.
            StagedFile staged;
            ASSERT_EQ(staged.Write("", "new"), FileError::None) << c.name;
            ASSERT_EQ(staged.Exchange("data"), FileError::None) << c.name;
            ASSERT_FALSE(staged.Path().empty()) << c.name << ": this file system cannot swap";
            struct stat handedOver;
            ASSERT_EQ(::lstat(staged.Path().c_str(), &handedOver), 0) << c.name;
            EXPECT_EQ(handedOver.st_ino, old.st_ino) << c.name;
        }
        EXPECT_EQ(TestDir::Entries(), c.link ? (std::vector<std::string>{"data", "target"})
                                              : std::vector<std::string>{"data"})
            << c.name;
        EXPECT_EQ(TestDir::Read("data"), "new") << c.name;
        if (c.link) {
            EXPECT_EQ(TestDir::Read("target"), std::string(4 << 20, 'x')) << c.name;
        }
        EXPECT_TRUE(LetGo(old)) << c.name << ": a handle on the old file stays open";
    }
}
