// What killed writers left in a shared directory is judged by the share's
// clock: here this desktop's clock runs two hours ahead (SystemCallHooks).

#include "platform/files/SafeFile.h"

#include "SystemCallHooks.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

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
