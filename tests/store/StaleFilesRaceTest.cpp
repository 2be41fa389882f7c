// What killed writers left in a shared directory, and whether a file may still
// change unseen, is judged by the share's clock or by time that passed, never
// by this desktop's clock, which here runs hours ahead (SystemCallHooks).

#include "platform/files/SafeFile.h"
#include "store/AddressBook.h"

#include "SystemCallHooks.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

TEST(StaleFilesRace, ADesktopClockAheadOfTheShareRemovesNoWriterThatIsStillBusy) {
    TestDir dir;
    fs::create_directory("spool");
    // Another desktop's temporary and reservation, written just now.
    TestDir::Write("spool/.quirlpost-Busy1234", "half a job");
    TestDir::Write("spool/.quirlpost-00313.SMS.claim", "");
    SystemCallHooks::clockOffset = 2 * 3600;
    StagedFile staged;
    const FileError written = staged.Write("spool/", "job");
    const FileError published = written == FileError::None ? staged.PublishNew("spool/0001.SMS") : written;
    SystemCallHooks::Clear();
    ASSERT_EQ(published, FileError::None);
    EXPECT_EQ(TestDir::Entries("spool"),
              (std::vector<std::string>{".quirlpost-00313.SMS.claim", ".quirlpost-Busy1234", "0001.SMS"}));
}

TEST(ClockAhead, ADesktopClockAheadOfTheShareStillSeesAChangeWithinTheSameTick) {
    // The desktop's clock runs an hour ahead of the share's: a file the
    // share dates now looks an hour old by it. Another program's change in
    // place within the same tick must still be read.
    TestDir dir;
    SystemCallHooks::clockOffset = 3600;
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved by the program" : "read by the program");
        std::remove("adressbuch");
        if (saved) {
            ASSERT_EQ(SaveAddressBook(LineTable{"0171 Anna", "0172 Bernd"}), FileError::None);
        } else {
            TestDir::Write("adressbuch", "0171 Anna\r\n0172 Bernd\r\n");
            ASSERT_TRUE(LoadAddressBook());
        }
        ASSERT_TRUE(TestDir::ChangeWithinTheSameTick("adressbuch", 0, "9"));
        const auto loaded = LoadAddressBook();
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->size(), 2u);
        EXPECT_EQ((*loaded)[0], "9171 Anna");
    }
    SystemCallHooks::Clear();
}
