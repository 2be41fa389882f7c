/*
 * Checks what WriteJob leaves on disk and in the shared state. The tests set the globals it works
 * from, call it, then compare the returned FileError, JobFileName and the bytes in the spool
 * directory. SetUp seeds the random generator with 0, which makes 00313.SMS the first name drawn,
 * and the collision tests plant a file, link or status record under that name. A successful call
 * also cuts Recipient down to its number and ends SpoolPath with a backslash, so loops that need
 * the original values assign them again before each call.
 */
#include "store/JobWriter.h"

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/FileHelpers.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class JobWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a single test, so leftovers are cleared before this test's values go
        // in.
        ResetSharedState();
        fs::create_directory("spool");
        SettingsRecord.SpoolPath = "spool";
        SettingsRecord.SenderNumber = "0171555";
        MessageText = "Hallo Welt -- Gruss";
        Recipient = "0172999 Anna Berg";
        RandSeed(0);
    }

    // GoogleTest builds a new fixture object for each test, and this member exists before SetUp
    // creates "spool" and until the test body has ended.
    TestDir dir;
};

} // namespace

TEST_F(JobWriterTest, WritesTheFiveLineJobByteForByte) {
    SettingsRecord.LogFileName = "gateway.log";
    ScheduleTime = "18:00";
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(JobFileName, ShortString("00313.SMS"));
    EXPECT_EQ(TestDir::Entries("spool"), std::vector<std::string>{"00313.SMS"});
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"), "NACHRICHT  = Hallo Welt -- Gruss\r\n"
                                                "ABSENDER   = 0171555\r\n"
                                                "EMPFAENGER = 0172999\r\n"
                                                "LOG-DATEI = gateway.log\r\n"
                                                "AB_UHRZEIT = 18:00\r\n");
}

// An empty log file name drops its whole line, while an empty send time keeps its label with
// nothing after it. The job therefore still ends with the AB_UHRZEIT line.
TEST_F(JobWriterTest, WithoutLogFileAndTimeTheJobHasFourLines) {
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"), "NACHRICHT  = Hallo Welt -- Gruss\r\n"
                                                "ABSENDER   = 0171555\r\n"
                                                "EMPFAENGER = 0172999\r\n"
                                                "AB_UHRZEIT = \r\n");
}

// A leading blank gives an empty number, and the job is still written without an error. A number
// typed with a blank inside loses its rest: "0172 999 Anna" becomes "0172".
TEST_F(JobWriterTest, TheRecipientIsTheTextBeforeItsFirstBlank) {
    const struct {
        ShortString entry;
        std::string number;
    } cases[] = {{"0172999 Anna Berg", "0172999"},
                 {"0172999", "0172999"},
                 {" Anna", ""},
                 {" ", ""},
                 {"0172 999 Anna", "0172"}};
    for (const auto &c : cases) {
        Recipient = c.entry;
        ASSERT_EQ(WriteJob(), FileError::None);
        EXPECT_EQ(Recipient.bytes(), c.number);
        const std::string job = TestDir::Read("spool/" + JobFileName.bytes());
        // The line breaks on both sides make the number fill its whole line; without the closing
        // one, "0172" would also match a line holding "0172 999".
        EXPECT_NE(job.find("\r\nEMPFAENGER = " + c.number + "\r\n"), std::string::npos)
            << c.entry.bytes();
    }
}

// The first call leaves Recipient as "0172999", without a blank. The second call must take that
// whole text as the number, so both files come out equal.
TEST_F(JobWriterTest, ASecondJobFromTheSameRecipientCarriesTheSameNumber) {
    ASSERT_EQ(WriteJob(), FileError::None);
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(JobFileName, ShortString("86092025.SMS"));
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"), TestDir::Read("spool/86092025.SMS"));
}

// The limit counts the label but not the CR LF. "NACHRICHT  = " and "AB_UHRZEIT = " take 13 bytes
// and leave 255 - 13 = 242 for the value; "LOG-DATEI = " takes 12 and leaves 243.
TEST_F(JobWriterTest, EveryLineIsCutAt255Bytes) {
    MessageText = std::string(250, 'm');
    SettingsRecord.LogFileName = std::string(255, 'l');
    ScheduleTime = std::string(255, 't');
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"),
              "NACHRICHT  = " + std::string(242, 'm') + "\r\n" +
                  "ABSENDER   = 0171555\r\n"
                  "EMPFAENGER = 0172999\r\n"
                  "LOG-DATEI = " + std::string(243, 'l') + "\r\n" +
                  "AB_UHRZEIT = " + std::string(242, 't') + "\r\n");
}

TEST_F(JobWriterTest, TheSpoolPathGainsOneBackslashAndNeverASecond) {
    // Here "D:" is an ordinary directory name below the current one, and the backslashes of the
    // setting have to lead to these nested directories.
    fs::create_directories("D:/SMS/SENDEN");
    SettingsRecord.SpoolPath = "D:\\SMS\\SENDEN";
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("D:\\SMS\\SENDEN\\"));
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("D:\\SMS\\SENDEN\\"));
    EXPECT_EQ(TestDir::Entries("D:/SMS/SENDEN"),
              (std::vector<std::string>{"00313.SMS", "86092025.SMS"}));
}

TEST_F(JobWriterTest, ATakenNameGetsANewOneAndTheOldJobStaysUnchanged) {
    TestDir::Write("spool/00313.SMS", "unsent job\r\n");
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_NE(JobFileName, ShortString("00313.SMS"));
    EXPECT_EQ(TestDir::Read("spool/00313.SMS"), "unsent job\r\n");
    EXPECT_EQ(TestDir::Entries("spool"),
              (std::vector<std::string>{"00313.SMS", JobFileName.bytes()}));
}

TEST_F(JobWriterTest, AfterACollisionTwoDesktopsWithTheSameSeedDrawApart) {
    // Two desktops started in the same hundredth of a second: the second finds
    // the first one's job under the name both drew first.
    TestDir::Write("spool/00313.SMS", "the other desktop's job\r\n");
    std::vector<std::string> names;
    for (int desktop = 0; desktop < 2; ++desktop) {
        // Puts the second pass back at the start of the same random sequence, as if another
        // desktop had just started.
        RandSeed(0);
        Recipient = "0172999 Anna Berg";
        ASSERT_EQ(WriteJob(), FileError::None);
        names.push_back(JobFileName.bytes());
        // Its next job no longer follows the seed either.
        Recipient = "0172999 Anna Berg";
        ASSERT_EQ(WriteJob(), FileError::None);
        names.push_back(JobFileName.bytes());
    }
    for (const std::string &name : names)
        EXPECT_NE(name, "00313.SMS");
    // Each pass adds two names and a failed ASSERT_EQ leaves the test, so names[3] exists whenever
    // this message is built.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << names[0] << " " << names[1] << " " << names[2] << " " << names[3];
}

TEST_F(JobWriterTest, ASymbolicLinkUnderTheDrawnNameIsNeverWrittenThrough) {
    TestDir::Write("victim", "precious");
    // A link's relative target is resolved from the directory that holds the link, so "../victim"
    // means the file written just above.
    fs::create_symlink("../victim", "spool/00313.SMS");
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_NE(JobFileName, ShortString("00313.SMS"));
    EXPECT_EQ(TestDir::Read("victim"), "precious");
    // The link itself must survive too: replacing it would spare the victim but still take a name
    // already in use.
    EXPECT_TRUE(fs::is_symlink("spool/00313.SMS"));
}

TEST_F(JobWriterTest, FailedWritesLeaveNoFileAndKeepRecipientAndJobName) {
    const struct {
        const char *name;
        const char *spool;
        FileError error;
        // Largest file size in bytes while the job is written; 0 means no limit. With 20, writing
        // stops inside the first line, which is 13 + 19 = 32 bytes long before its CR LF.
        unsigned long sizeLimit;
    } cases[] = {
        {"missing spool directory", "nowhere", FileError::NoDirectory, 0},
        {"spool path is a file", "afile", FileError::NoDirectory, 0},
        {"write fails half-way", "spool", FileError::NoSpace, 20},
    };
    TestDir::Write("afile", "x");
    for (const auto &c : cases) {
        // Set anew for each case, because WriteJob appends the backslash to SpoolPath even when it
        // then fails, as the check further down expects.
        SettingsRecord.SpoolPath = c.spool;
        Recipient = "0172999 Anna Berg";
        JobFileName = "earlier.SMS";
        FileError result;
        if (c.sizeLimit) {
            // Lives only in this block, so the limit object is gone before the checks and the next
            // case.
            FileSizeLimit limit(c.sizeLimit);
            result = WriteJob();
        } else {
            result = WriteJob();
        }
        EXPECT_EQ(result, c.error) << c.name;
        EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg")) << c.name;
        EXPECT_EQ(JobFileName, ShortString("earlier.SMS")) << c.name;
        EXPECT_EQ(SettingsRecord.SpoolPath, ShortString(std::string(c.spool) + "\\")) << c.name;
        EXPECT_TRUE(TestDir::Entries("spool").empty()) << c.name;
    }
    // The missing directory must not have been created on the way: "nowhere" is absent from the
    // list.
    EXPECT_EQ(TestDir::Entries(), (std::vector<std::string>{"afile", "spool"}));
}

TEST_F(JobWriterTest, AJobIsReadableByAGatewayRunningAsAnotherUser) {
    ASSERT_EQ(WriteJob(), FileError::None);
    struct stat info;
    ASSERT_EQ(::stat("spool/00313.SMS", &info), 0);
    // umask() can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST_F(JobWriterTest, WithoutASpoolPathNothingIsWrittenAndThePathStaysEmpty) {
    SettingsRecord.SpoolPath = "";
    JobFileName = "earlier.SMS";
    EXPECT_EQ(WriteJob(), FileError::NoSpoolPath);
    // Still empty, so a second try is refused too instead of going to "\".
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString(""));
    EXPECT_EQ(WriteJob(), FileError::NoSpoolPath);
    EXPECT_EQ(JobFileName, ShortString("earlier.SMS"));
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));
}

TEST_F(JobWriterTest, ASpoolPathWithoutRoomForEveryJobNameIsRefusedNeverCut) {
    // With its backslash, the path and the longest name "99989998.SMS" must fit
    // into 255 bytes: a directory name of 242 bytes does, one of 243 does not.
    const std::string fits(242, 'f');
    // 242 + 1 + 12 = 255 bytes just fits, while 243 + 1 + 12 = 256 is one too many. The refusal
    // depends on the longest possible name, not on the one drawn, so it comes before any file is
    // made.
    const std::string tooLong(243, 'l');
    fs::create_directory(fits);
    fs::create_directory(tooLong);

    SettingsRecord.SpoolPath = ShortString(tooLong);
    EXPECT_EQ(WriteJob(), FileError::PathTooLong);
    EXPECT_TRUE(TestDir::Entries(tooLong).empty());
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));

    SettingsRecord.SpoolPath = ShortString(fits);
    // Drawn names differ in length, "00313.SMS" against "86092025.SMS", so one job would prove
    // little; many draws give longer names a chance to show a cut ending.
    for (int job = 0; job < 50; ++job) {
        Recipient = "0172999 Anna Berg";
        ASSERT_EQ(WriteJob(), FileError::None);
        const std::string name = JobFileName.bytes();
        EXPECT_EQ(name.substr(name.size() - 4), ".SMS");
        EXPECT_TRUE(fs::is_regular_file(fits + "/" + name)) << name;
    }
    // Fifty files for fifty jobs means that no name was used twice.
    EXPECT_EQ(TestDir::Entries(fits).size(), 50u);
}

TEST_F(JobWriterTest, ASpoolPathWithUmlautsFindsItsUtf8DirectoryAndKeepsItsStoredBytes) {
    // The setting holds ü as the single byte 0x81, the directory name as the UTF-8 pair C3 BC. The
    // "l" is no hex digit and so ends the escape before it.
    fs::create_directory("sp\xC3\xBCl");
    SettingsRecord.SpoolPath = "sp\x81l";
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_TRUE(fs::exists("sp\xC3\xBCl/" + JobFileName.bytes()));
    EXPECT_EQ(SettingsRecord.SpoolPath, ShortString("sp\x81l\\"));

    // A missing one is named in UTF-8 when the failure is reported.
    SettingsRecord.SpoolPath = "fehlt\x94";
    EXPECT_EQ(WriteJob(), FileError::NoDirectory);
    // The reported path has the appended backslash turned into a slash, and byte 0x94 into C3 B6.
    EXPECT_EQ(LastFileFailure().path, "fehlt\xC3\xB6/");
}

// The name counts as taken although "spool/00313.SMS" itself does not exist; the record in
// "status" is enough.
TEST_F(JobWriterTest, ANameWhoseEarlierJobLeftAStatusRecordIsNotGivenAgain) {
    // The first name drawn after seed 0 had a job before, whose fate the
    // gateway keeps in "status": a new job of that name would be told the
    // old one's fate.
    fs::create_directory("spool/status");
    const std::string record = "AUFTRAG    = 00313.SMS\r\nZUSTAND    = fehlgeschlagen\r\nZEIT       = 1\r\n";
    TestDir::Write("spool/status/00313.SMS", record);
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_NE(JobFileName, ShortString("00313.SMS"));
    EXPECT_TRUE(TestDir::Exists("spool/" + JobFileName.bytes()));
    EXPECT_FALSE(TestDir::Exists("spool/00313.SMS"));
    EXPECT_EQ(TestDir::Read("spool/status/00313.SMS"), record);
}
