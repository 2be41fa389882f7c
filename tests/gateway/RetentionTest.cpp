// Finished jobs hold private messages: they stay in "erledigt" and "fehler"
// for the days the administrator sets (--keep-days, 30 unless set, 0 for
// ever) and are removed after that, on a clock of the test's choice. Name
// reservations that killed desktops left in the spool go after an hour.

#include "FakeClock.h"
#include "GatewayFixture.h"

#include "platform/files/ScratchNames.h"

TEST_F(GatewayFixture, FinishedJobsAreRemovedOnceTheyAreOlderThanTheDaysToKeepThem) {
    if (!FakeClock::Installed())
        GTEST_SKIP() << "libfaketime is not installed (bash scripts/setup)";
    WriteDesktopJob("Gesendet", "01712345678");
    TestDir::Write(spool_ + "/1234.SMS", "kein Auftrag");
    ASSERT_TRUE(TestDir::DateBack(spool_ + "/1234.SMS", 60));
    ASSERT_EQ(Once().code, 0);
    ASSERT_EQ(Folder("erledigt").size(), 1u);
    ASSERT_EQ(Folder("fehler").size(), 1u);

    const struct {
        const char *what;
        std::vector<std::string> options;
        int daysLater;
        bool kept;
    } looks[] = {
        {"29 days on, with the default of 30", {}, 29, true},
        {"a year on, kept for ever", {"--keep-days", "0"}, 365, true},
        {"8 days on, kept for 10", {"--keep-days", "10"}, 8, true},
        {"31 days on, with the default of 30", {}, 31, false},
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.what);
        std::vector<std::string> args = look.options;
        args.push_back("--once");
        const GatewayExit run = FakeClock::DaysLater(Args(args), look.daysLater);
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_EQ(Folder("erledigt").size(), look.kept ? 1u : 0u) << run.log;
        EXPECT_EQ(Folder("fehler").size(), look.kept ? 1u : 0u) << run.log;
        EXPECT_EQ(CountLines(run.log, "1 Auftrag aus erledigt entfernt, älter als 30 Tage"), look.kept ? 0u : 1u)
            << run.log;
        EXPECT_EQ(CountLines(run.log, "1 Auftrag aus fehler entfernt"), look.kept ? 0u : 1u) << run.log;
    }
}

TEST_F(GatewayFixture, ReservationsThatKilledDesktopsLeftAreRemovedOnceAnHourOld) {
    // A desktop killed between reserving a job's name and publishing the job
    // leaves its reservation; no desktop may start again to remove it.
    const std::string old = spool_ + "/" + ClaimNameFor("12345678.SMS");
    const std::string fresh = spool_ + "/" + ClaimNameFor("87654321.SMS");
    TestDir::Write(old, "");
    TestDir::Write(fresh, "");
    ASSERT_TRUE(TestDir::DateBack(old, 2 * 3600));
    ASSERT_TRUE(TestDir::DateBack(fresh, 30 * 60));
    const GatewayExit run = Once();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_FALSE(TestDir::Exists(old)) << run.log;
    EXPECT_TRUE(TestDir::Exists(fresh)) << "a desktop may still be publishing under it";
    EXPECT_EQ(CountLines(run.log, "1 verwaiste Reservierung eines Auftragsnamens im Spool entfernt"), 1u) << run.log;
}
