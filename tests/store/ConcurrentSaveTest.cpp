// Two processes save the address book in one directory, each through the
// store as its dialog does: no entry that either wrote is lost.

#include "store/AddressBook.h"

#include "support/Lines.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs `work` in a child process and gives its exit code.
template <typename Work> int InChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A dialog's life: read the book, then `saves` times add one entry and save,
// each save starting from what the last one wrote.
int AddAndSave(const std::string &who, int saves) {
    auto read = LoadAddressBook();
    LineTable base = read ? *read : LineTable{};
    for (int i = 0; i < saves; ++i) {
        LineTable mine = base;
        mine.Append(who + " " + std::to_string(i));
        MergedSave result;
        do
            result = SaveAddressBookMerging(base, mine);
        while (result.error == FileError::Busy);
        if (result.error != FileError::None)
            return 1;
        base = result.saved;
    }
    return 0;
}

} // namespace

TEST(ConcurrentSave, AnEntrySavedByAnotherInstanceSinceTheDialogReadTheFileStays) {
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    const LineTable base = *LoadAddressBook();

    ASSERT_EQ(InChild([] {
                  const LineTable read = *LoadAddressBook();
                  LineTable entries = read;
                  entries.Append("0172 FromA");
                  return SaveAddressBookMerging(read, entries).error == FileError::None ? 0 : 1;
              }),
              0);

    LineTable mine = base;
    mine.Append("0173 FromB");
    const MergedSave result = SaveAddressBookMerging(base, mine);
    ASSERT_EQ(result.error, FileError::None);
    EXPECT_TRUE(result.tookInChanges);
    EXPECT_EQ(Strings(result.saved),
              (std::vector<std::string>{"0171 Anna", "0172 FromA", "0173 FromB"}));
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n0172 FromA\r\n0173 FromB\r\n");

    // Saved again with nothing changed elsewhere: the dialog's entries as they are.
    LineTable next = result.saved;
    next.Erase(0);
    const MergedSave again = SaveAddressBookMerging(result.saved, next);
    ASSERT_EQ(again.error, FileError::None);
    EXPECT_FALSE(again.tookInChanges);
    EXPECT_EQ(TestDir::Read("adressbuch"), "0172 FromA\r\n0173 FromB\r\n");
}

TEST(ConcurrentSave, TwoInstancesSavingAtTheSameTimeLoseNoEntry) {
    TestDir dir;
    constexpr int Saves = 40;
    std::vector<pid_t> children;
    for (const char *who : {"A", "B"}) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(AddAndSave(who, Saves));
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto loaded = LoadAddressBook();
    ASSERT_TRUE(loaded);
    std::vector<std::string> entries = Strings(*loaded);
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected;
    for (const char *who : {"A", "B"})
        for (int i = 0; i < Saves; ++i)
            expected.push_back(std::string(who) + " " + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

// A save of another user in a folder both may write holds a reservation this
// user may not open. It keeps this user's save waiting like any other, and a
// save that cannot wait longer says so and leaves the book alone; only a
// reservation left far longer than any save takes is taken away.
TEST(ConcurrentSave, AnotherUsersReservationKeepsTheSaveWaitingUntilItIsLeftOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to hold a reservation as another user";
    TestDir dir;
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    ASSERT_EQ(::chown("adressbuch", 61002, 61002), 0);
    const std::string claim = ".quirlpost-adressbuch-save.claim";
    const struct {
        const char *name;
        mode_t folder;
        long age; // seconds the reservation stands unchanged
        FileError saved;
        std::string book;
    } cases[] = {
        {"a save under way", 0777, 0, FileError::Busy, "0171 Anna\r\n"},
        // The sticky bit keeps the other user's file from being removed.
        {"left over in a sticky folder", 01777, 120, FileError::Busy, "0171 Anna\r\n"},
        {"left by a killed save", 0777, 120, FileError::None, "0171 Anna\r\n0172 Bernd\r\n"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::chmod(".", c.folder), 0);
        const int fd = ::open(claim.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << c.name;
        ASSERT_EQ(::write(fd, "0123456789abcdef", 16), 16);
        ::close(fd);
        ASSERT_EQ(::chown(claim.c_str(), 61001, 61001), 0);
        if (c.age > 0) {
            ASSERT_TRUE(TestDir::DateBack(claim, c.age)) << c.name;
        }
        const int code = InChild([] {
            if (::setgid(61002) != 0 || ::setuid(61002) != 0)
                return 100;
            auto read = LoadAddressBook();
            if (!read)
                return 101;
            LineTable mine = *read;
            mine.Append("0172 Bernd");
            return static_cast<int>(SaveAddressBookMerging(*read, mine).error);
        });
        EXPECT_EQ(code, static_cast<int>(c.saved)) << c.name;
        EXPECT_EQ(TestDir::Read("adressbuch"), c.book) << c.name;
        ::unlink(claim.c_str());
    }
}

// Desktops on a share that does not keep an exclusive create of a file (SMB
// through smbnetfs) reserve the save as a folder of the same name, holding
// their token. A save through a mount that reserves with a file waits for
// such a folder like for any reservation, and takes one left over away.
TEST(ConcurrentSave, AFolderReservationOfAnotherMountIsWaitedForAndTakenAwayWhenLeftOver) {
    TestDir dir;
    const std::string claim = ".quirlpost-adressbuch-save.claim";
    const struct {
        const char *name;
        long age; // seconds the reservation stands unchanged
        FileError saved;
        std::string book;
    } cases[] = {
        {"a save under way", 0, FileError::Busy, "0171 Anna\r\n"},
        {"left by a killed save", 120, FileError::None, "0171 Anna\r\n0172 Bernd\r\n"},
    };
    for (const auto &c : cases) {
        TestDir::Write("adressbuch", "0171 Anna\r\n");
        ASSERT_EQ(::mkdir(claim.c_str(), 0700), 0) << c.name;
        TestDir::Write(claim + "/token", "0123456789abcdef");
        if (c.age > 0) {
            ASSERT_TRUE(TestDir::DateBack(claim, c.age)) << c.name;
        }
        auto read = LoadAddressBook();
        ASSERT_TRUE(read) << c.name;
        LineTable mine = *read;
        mine.Append("0172 Bernd");
        EXPECT_EQ(SaveAddressBookMerging(*read, mine).error, c.saved) << c.name;
        EXPECT_EQ(TestDir::Read("adressbuch"), c.book) << c.name;
        struct stat left {};
        EXPECT_EQ(::lstat(claim.c_str(), &left) == 0, c.saved == FileError::Busy) << c.name;
        ::unlink((claim + "/token").c_str());
        ::rmdir(claim.c_str());
    }
}
