// Races forced at the exact moment another process could step in, through the
// hooks in SystemCallHooks.

#include "store/AddressBook.h"

#include "SystemCallHooks.h"
#include "support/Lines.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A file dated back an hour, so that it counts as settled.
void WriteSettled(const char *name, const std::string &bytes) {
    TestDir::Write(name, bytes);
    // ASSERT needs a function that returns void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(TestDir::DateBack(name, 3600));
}

class Race : public ::testing::Test {
protected:
    // The hooks are static and refer to local variables of the test, so they must not outlive it.
    void TearDown() override { SystemCallHooks::Clear(); }
    TestDir dir;
};

} // namespace

TEST_F(Race, AFileThatReplacesASavedBookRightAfterItsRenameIsReadAsItIs) {
    WriteSettled("other", "0172 Bernd\r\n");
    bool replaced = false;
    SystemCallHooks::afterRename = [&](const std::string &to) {
        replaced = to == "adressbuch" && std::rename("other", "adressbuch") == 0;
    };
    ASSERT_EQ(SaveAddressBook({"0171 Anna"}), FileError::None);
    ASSERT_TRUE(replaced);
    // Must give what is in the file now, not the entries just saved under the same name.
    const auto loaded = LoadAddressBook();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Strings(*loaded), std::vector<std::string>{"0172 Bernd"});
}

TEST_F(Race, AFileReplacedRightBeforeItIsReadIsNeverTakenForTheOneBefore) {
    WriteSettled("adressbuch", "0171 Anna\r\n");
    WriteSettled("other", "0172 Bernd\r\n");
    bool replaced = false;
    // Swaps the files at the last moment before the open, so whatever was learned about the path
    // earlier belongs to the other file.
    SystemCallHooks::beforeReadOpen = [&](const std::string &path) {
        replaced = path == "adressbuch" && std::rename("adressbuch", "aside") == 0 &&
                   std::rename("other", "adressbuch") == 0;
    };
    const auto first = LoadAddressBook();
    // Shows that the swap really took place; without it the check below would say nothing about
    // the race.
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(first);
    EXPECT_EQ(Strings(*first), std::vector<std::string>{"0172 Bernd"});

    // The first file comes back as it was: its own entries are read.
    ASSERT_EQ(std::rename("aside", "adressbuch"), 0);
    const auto second = LoadAddressBook();
    ASSERT_TRUE(second);
    EXPECT_EQ(Strings(*second), std::vector<std::string>{"0171 Anna"});
}

TEST_F(Race, TheNewFileIsPrivateUntilItHasTheOldOwnerAndMode) {
    // With an empty mask the mode seen is the one the save asked for. A mask of 077 would make
    // even a file created with 0666 look private.
    const mode_t previous = ::umask(0);
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    ::chmod("adressbuch", 0640);
    // A start value that differs from 0600, so the test also fails if the hook never runs.
    mode_t seen = 07777;
    SystemCallHooks::beforeFchown = [&](int fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0)
            seen = info.st_mode & 07777;
    };
    // The result is kept and checked later, because a failing ASSERT here would leave the test
    // without restoring the mask.
    const FileError saved = SaveAddressBook({"0172 Bernd"});
    ::umask(previous);
    ASSERT_EQ(saved, FileError::None);
    // At this point the file may still belong to the wrong owner, so group and others must have no
    // access yet.
    EXPECT_EQ(seen, 0600u);
    struct stat info;
    ASSERT_EQ(::stat("adressbuch", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(Race, ASaveThatLandsBetweenTheLastCheckAndTheReplacementIsTakenIn) {
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    const LineTable base = *LoadAddressBook();
    bool replaced = false;
    // Puts another writer's book in place just before the rename. Going ahead with the merge made
    // earlier would lose "0172 FromA", so the save has to notice the change and merge again.
    SystemCallHooks::beforeRename = [&](const std::string &to) {
        TestDir::Write("other", "0171 Anna\r\n0172 FromA\r\n");
        replaced = to == "adressbuch" && std::rename("other", "adressbuch") == 0;
    };
    LineTable mine = base;
    mine.Append("0173 FromB");
    const MergedSave result = SaveAddressBookMerging(base, mine);
    ASSERT_TRUE(replaced);
    ASSERT_EQ(result.error, FileError::None);
    EXPECT_TRUE(result.tookInChanges);
    // The other writer's entry comes before the one added here, although this dialog never read
    // it.
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n0172 FromA\r\n0173 FromB\r\n");
    EXPECT_EQ(Strings(result.saved),
              (std::vector<std::string>{"0171 Anna", "0172 FromA", "0173 FromB"}));
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"});
}

TEST_F(Race, ASecondFileDroppedInBeforeTheSwapBackStaysAndTheSaveSaysItDidNotTakePlace) {
    // Another program drops its file at the name right before the save's
    // swap, and a third right before the swap back.
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    const LineTable base = *LoadAddressBook();
    int dropped = 0;
    SystemCallHooks::beforeRename = [&](const std::string &to) {
        TestDir::Write("first", "0172 First\r\n");
        dropped += to == "adressbuch" && std::rename("first", "adressbuch") == 0;
        SystemCallHooks::beforeRename = [&](const std::string &again) {
            TestDir::Write("second", "0173 Second\r\n");
            dropped += again == "adressbuch" && std::rename("second", "adressbuch") == 0;
        };
    };
    LineTable mine = base;
    mine.Append("0174 Mine");
    const MergedSave result = SaveAddressBookMerging(base, mine);
    ASSERT_EQ(dropped, 2);
    EXPECT_EQ(result.error, FileError::Busy);
    // The last writer's file stands at the name, as its rename meant; nothing
    // of the save is left.
    EXPECT_EQ(TestDir::Read("adressbuch"), "0173 Second\r\n");
    EXPECT_EQ(TestDir::Entries(), std::vector<std::string>{"adressbuch"});
}

TEST_F(Race, ASaveWhoseReservationAnotherDesktopMadeAnewAsAFolderSaysSoAndLeavesItAlone) {
    // A desktop on a share that reserves with folders took this save's
    // reservation for left over (this desktop hung) and made its own, right
    // while this save reads the book.
    TestDir::Write("adressbuch", "0171 Anna\r\n");
    const LineTable base = *LoadAddressBook();
    const std::string claim = ".quirlpost-adressbuch-save.claim";
    bool takenOver = false;
    SystemCallHooks::beforeReadOpen = [&](const std::string &path) {
        if (path != "adressbuch" || ::unlink(claim.c_str()) != 0 || ::mkdir(claim.c_str(), 0700) != 0)
            return;
        TestDir::Write(claim + "/token", "0123456789abcdef");
        takenOver = true;
    };
    LineTable mine = base;
    mine.Append("0172 Bernd");
    const MergedSave result = SaveAddressBookMerging(base, mine);
    ASSERT_TRUE(takenOver);
    EXPECT_EQ(result.error, FileError::Busy);
    EXPECT_EQ(TestDir::Read("adressbuch"), "0171 Anna\r\n");
    EXPECT_EQ(TestDir::Read(claim + "/token"), "0123456789abcdef");
}
