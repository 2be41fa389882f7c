// Job names when other writers hold the names this one draws (the system's
// random source stands in through SystemCallHooks, so the draws after a
// collision are known in advance), and moves whose answer gets lost.

#include "store/JobWriter.h"

#include "SystemCallHooks.h"
#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/FileHelpers.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The value is free as long as it draws another name than seed 0 does; otherwise the name expected
// after a collision would be taken as well.
constexpr std::uint32_t SystemSeed = 4711;

// Repeats the draws of WriteJob: two numbers from 0 to 9998, each padded to at least two digits.
// They are drawn in separate statements because the order of calls within one expression is not
// fixed. The generator is left in the state after these draws, so a test must seed it again before
// it calls WriteJob.
std::string NameAfterSeed(std::uint32_t seed) {
    RandSeed(seed);
    const std::uint16_t a = Random(9999);
    const std::uint16_t b = Random(9999);
    return (LeadingZero(a) + LeadingZero(b) + ".SMS").bytes();
}

class JobNameRace : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        fs::create_directory("spool");
        fs::create_directory("targets");
        SettingsRecord.SpoolPath = "spool";
        MessageText = "Hallo";
        Recipient = "0172999 Anna Berg";
        // Gives the same bytes on each call, the seed first and zeros after it; the minimum keeps
        // the copy inside a buffer shorter than the seed.
        SystemCallHooks::randomBytes = [](void *buffer, std::size_t length) {
            std::memset(buffer, 0, length);
            std::memcpy(buffer, &SystemSeed, std::min(length, sizeof SystemSeed));
        };
    }
    // The hooks are static and would otherwise stay active in the next test.
    void TearDown() override { SystemCallHooks::Clear(); }

    // Another writer's symbolic link under `name`, which must never be followed.
    static void Take(const std::string &name) {
        // The target is resolved from inside "spool" and does not exist, so a writer that followed
        // the link would create a file in "targets".
        fs::create_symlink("../targets/" + name, "spool/" + name);
    }

    TestDir dir;
};

} // namespace

TEST_F(JobNameRace, AfterACollisionTheNameComesFromTheSystemsRandomSource) {
    const std::string fromSystem = NameAfterSeed(SystemSeed);
    Take(NameAfterSeed(0));
    // Must come after both NameAfterSeed calls, which move the generator on.
    RandSeed(0);
    ASSERT_EQ(WriteJob(), FileError::None);
    EXPECT_EQ(JobFileName.bytes(), fromSystem);
}

TEST_F(JobNameRace, WhenEveryDrawnNameIsTakenNothingIsWrittenAndTheStateStays) {
    // Every collision seeds anew from the stand-in source, which always gives
    // the same seed: the two names below are all this writer ever draws.
    Take(NameAfterSeed(0));
    Take(NameAfterSeed(SystemSeed));
    const auto before = TestDir::Entries("spool");
    RandSeed(0);
    JobFileName = "earlier.SMS";
    // The attempts have to be bounded: with both names taken, a loop without a limit would never
    // end.
    EXPECT_EQ(WriteJob(), FileError::NameTaken);
    EXPECT_EQ(TestDir::Entries("spool"), before);
    EXPECT_TRUE(TestDir::Entries("targets").empty());
    // The job name and the recipient change only once a job is in place.
    EXPECT_EQ(JobFileName, ShortString("earlier.SMS"));
    EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg"));
}

TEST_F(JobNameRace, AMoveWhoseAnswerGotLostIsReportedByWhatHappened) {
    const struct {
        const char *name;
        int lostAnswer;
        bool gatewayTakesAtOnce;
    } cases[] = {
        {"input/output error", EIO, false},
        {"connection gone", ENOTCONN, false},
        {"no such file, taken by the gateway at once", ENOENT, true},
        {"input/output error, taken by the gateway at once", EIO, true},
    };
    for (const auto &c : cases) {
        // The job before has cut the recipient down to its number.
        Recipient = "0172999 Anna Berg";
        JobFileName = "earlier.SMS";
        // The move takes place but reports this error, so WriteJob cannot go by the return value
        // alone.
        SystemCallHooks::lostRenameAnswer = c.lostAnswer;
        std::string taken;
        if (c.gatewayTakesAtOnce)
            SystemCallHooks::afterRename = [&](const std::string &to) {
                // Plays a gateway that reads the job and deletes it before WriteJob can look for
                // it. Neither the old nor the new name exists then, and that must still count as
                // success.
                taken = TestDir::Read(to);
                fs::remove(to);
            };
        EXPECT_EQ(WriteJob(), FileError::None) << c.name;
        EXPECT_EQ(Recipient, ShortString("0172999")) << c.name;
        const std::string job = "spool/" + JobFileName.bytes();
        EXPECT_EQ(c.gatewayTakesAtOnce ? taken : TestDir::Read(job), "NACHRICHT  = Hallo\r\n"
                                                                      "ABSENDER   = \r\n"
                                                                      "EMPFAENGER = 0172999\r\n"
                                                                      "AB_UHRZEIT = \r\n")
            << c.name;
        // Does nothing when the gateway has already taken the job.
        fs::remove(job);
        EXPECT_TRUE(TestDir::Entries("spool").empty()) << c.name;
        // The afterRename hook refers to this round's `taken`, so it must be gone before that
        // string is.
        SystemCallHooks::Clear();
    }
}

TEST_F(JobNameRace, ATemporaryAnotherWritersCleanUpRemovedDuringAStallIsNeverReportedAsAJob) {
    // The writer stalls right before its move (a hung share, a suspend) for
    // over an hour; another desktop's clean-up removes its temporary as one a
    // killed writer left. Then the move finds nothing to move, and no job
    // stands under the name: that is no job written. A move whose answer got
    // lost right after a quick write still counts, as before.
    const struct {
        const char *what;
        bool stalledAndRemoved;
        FileError expected;
    } cases[] = {
        {"removed after an hour's stall", true, FileError::Vanished},
        {"moved at once, the answer lost", false, FileError::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        JobFileName = "earlier.SMS";
        Recipient = "0172999 Anna Berg";
        if (c.stalledAndRemoved) {
            SystemCallHooks::beforeRename = [](const std::string &) {
                for (const std::string &name : TestDir::Entries("spool"))
                    if (name.rfind(".quirlpost-", 0) == 0 && name.find(".claim") == std::string::npos)
                        fs::remove("spool/" + name);
                SystemCallHooks::clockOffset = 2 * 3600;
            };
        } else {
            SystemCallHooks::lostRenameAnswer = ENOENT;
        }
        EXPECT_EQ(WriteJob(), c.expected);
        if (c.expected == FileError::None) {
            EXPECT_EQ(TestDir::Read("spool/" + JobFileName.bytes()).substr(0, 19), "NACHRICHT  = Hallo\r");
            fs::remove("spool/" + JobFileName.bytes());
        } else {
            EXPECT_EQ(JobFileName, ShortString("earlier.SMS"));
            EXPECT_EQ(Recipient, ShortString("0172999 Anna Berg")) << "the inputs stay for another try";
        }
        EXPECT_TRUE(TestDir::Entries("spool").empty());
        SystemCallHooks::Clear();
    }
}
