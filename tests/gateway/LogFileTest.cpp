// The LOG-DATEI of a job: a line in code page 850 with CR LF, appended; a name
// or a file that would lead elsewhere is refused.

#include "gateway/GatewayLog.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Where the lines of this test's user for "SMS.LOG" go.
std::string OwnLog(const TestDir &dir) { return dir.Path() + "/log/" + UserLogFolder(geteuid()) + "/SMS.LOG"; }

} // namespace

TEST(LogFile, LinesAreAppendedInCodePage850WithCrLf) {
    TestDir dir;
    EXPECT_EQ(AppendToLogFile(dir.Path() + "/log", geteuid(), "SMS.LOG", "erste Zeile: übergeben"), "");
    EXPECT_EQ(AppendToLogFile(dir.Path() + "/log", geteuid(), "SMS.LOG", "zweite ß"), "");
    const std::string bytes = TestDir::Read(OwnLog(dir));
    // "DD.MM.YYYY HH:MM:SS " in front of each line.
    ASSERT_EQ(bytes.size(), 20 + 22 + 2 + 20 + 8 + 2) << bytes;
    EXPECT_EQ(bytes.substr(20, 24), "erste Zeile: \x81" "bergeben\r\n");
    EXPECT_EQ(bytes.substr(64), "zweite \xE1\r\n");
}

TEST(LogFile, NamesWithAPathOrAControlCharacterAreRefused) {
    TestDir dir;
    for (const char *name : {"", "a/b", "../x", "..", "x..y", "C:\\LOG", "a\x1b" "b", "/etc/passwd"}) {
        EXPECT_NE(AppendToLogFile(dir.Path() + "/log", geteuid(), name, "x"), "") << name;
    }
    EXPECT_TRUE(TestDir::Entries(dir.Path()).empty()) << "nothing made, not even the log directory";
}

TEST(LogFile, ALineThatDoesNotFitWholeIsNotWrittenAtAll) {
    TestDir dir;
    ASSERT_EQ(AppendToLogFile(dir.Path() + "/log", geteuid(), "SMS.LOG", "erste"), "");
    const std::string before = TestDir::Read(OwnLog(dir));
    {
        // The disk fills up in the middle of the next line.
        FileSizeLimit limit(static_cast<long>(before.size()) + 10);
        EXPECT_NE(AppendToLogFile(dir.Path() + "/log", geteuid(), "SMS.LOG", "zweite, die nicht mehr passt"), "");
    }
    EXPECT_EQ(TestDir::Read(OwnLog(dir)), before);
    // With room again, the next line stands on its own.
    ASSERT_EQ(AppendToLogFile(dir.Path() + "/log", geteuid(), "SMS.LOG", "dritte"), "");
    const std::string after = TestDir::Read(OwnLog(dir));
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size() + 20), "dritte\r\n");
}
