// Send times: a job without one goes at once; one with a time of day waits in
// the spool until that time's next occurrence from when it was written, and the
// gateway wakes for it; a job whose time passed while the gateway was down goes
// at once.

#include "FakeClock.h"
#include "GatewayFixture.h"

#include "support/TimeZone.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void SetWritten(const std::string &path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}


} // namespace

TEST_F(GatewayFixture, ASendTimeMeansItsNextOccurrenceAcrossMidnightAndSummerTime) {
    if (!FakeClock::Installed())
        GTEST_SKIP() << "libfaketime is not installed (bash scripts/setup)";
    const TimeZone berlin("Europe/Berlin");
    const struct {
        const char *what;
        const char *written; // the job file's time
        const char *sendFrom;
        // Looks of the gateway, each with whether the job is gone after it.
        std::vector<std::pair<const char *, bool>> looks;
        const char *waitsUntil; // what the first look logs, or "" when it sends at once
    } cases[] = {
        {"written at 22:00 for 07:30",
         "2027-01-04 22:00", "07:30", {{"2027-01-04 22:01", false}, {"2027-01-05 07:29", false}, {"2027-01-05 07:31", true}},
         "wartet bis 05.01.2027 07:30"},
        {"written at 23:58 for 00:05",
         "2027-01-04 23:58", "00:05", {{"2027-01-04 23:59", false}, {"2027-01-05 00:06", true}},
         "wartet bis 05.01.2027 00:05"},
        {"written at 23:58 for 06:00",
         "2027-01-04 23:58", "06:00", {{"2027-01-05 00:06", false}, {"2027-01-05 06:01", true}},
         "wartet bis 05.01.2027 06:00"},
        {"the 18:00 button pressed at 18:03", "2027-01-04 18:03", "18:00", {{"2027-01-04 18:04", true}}, ""},
        {"the 18:00 button pressed at 18:30", "2027-01-04 18:30", "18:00",
         {{"2027-01-04 18:31", false}, {"2027-01-05 18:01", true}}, "wartet bis 05.01.2027 18:00"},
        {"across the start of summer time",
         "2027-03-27 22:00", "07:30", {{"2027-03-28 07:29", false}, {"2027-03-28 07:31", true}},
         "wartet bis 28.03.2027 07:30"},
        {"across the end of summer time",
         "2027-10-30 22:00", "07:30", {{"2027-10-31 07:29", false}, {"2027-10-31 07:31", true}},
         "wartet bis 31.10.2027 07:30"},
        {"a gateway that was down overnight", "2027-01-04 17:00", "18:00", {{"2027-01-05 10:00", true}}, ""},
        {"at once from a desktop whose clock runs ten minutes ahead", "2027-01-04 12:10", "",
         {{"2027-01-04 12:00", true}}, ""},
        {"for 13:00 from a desktop a day ahead", "2027-01-05 12:00", "13:00",
         {{"2027-01-04 12:00", false}, {"2027-01-04 13:01", true}}, "wartet bis 04.01.2027 13:00"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string job = WriteDesktopJob("Termin", "017100" + std::to_string(++round), "", c.sendFrom);
        SetWritten(spool_ + "/" + job, LocalMoment(c.written));
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            const GatewayExit run = FakeClock::Look(Args({"--once"}), c.looks[i].first);
            ASSERT_EQ(run.code, 0) << run.log;
            if (i == 0) {
                EXPECT_EQ(CountLines(run.log, *c.waitsUntil ? c.waitsUntil : "wartet"), *c.waitsUntil ? 1u : 0u)
                    << run.log;
            }
            EXPECT_EQ(SpoolJobs().empty(), c.looks[i].second) << "after the look at " << c.looks[i].first << "\n"
                                                              << run.log;
        }
        ASSERT_TRUE(SpoolJobs().empty());
    }
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), std::size(cases));
}

TEST_F(GatewayFixture, AJobForALaterTimeWaitsInTheSpool) {
    const std::time_t now = std::time(nullptr);
    if (now + 120 >= TodayAt(23, 59))
        GTEST_SKIP() << "too close to midnight for a later time of this day";
    const std::string job = WriteDesktopJob("spaeter", "0171", "", ClockText(now + 120));
    // Written yesterday for the same time: due yesterday, so at once.
    const std::string old = WriteDesktopJob("gestern", "0172", "", ClockText(now + 120));
    SetWritten(spool_ + "/" + old, now - 24 * 3600);

    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(SpoolJobs(), std::vector<std::string>{job});
    const auto queued = GammuSmsd::Messages(smsd_->Outbox());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].number, "0172");
    EXPECT_EQ(CountLines(run.log, job + ": wartet bis "), 1u) << run.log;
}

// A real minute: the running gateway holds the job until its minute begins and
// hands it over then, without being told of any change.
TEST_F(GatewayFixture, TheRunningGatewayWakesWhenAJobFallsDue) {
    const std::time_t now = std::time(nullptr);
    const std::time_t due = NextWholeMinute();
    if (ClockText(due) < ClockText(now))
        GTEST_SKIP() << "the next minute is past midnight";
    WriteDesktopJob("punktlich", "0171", "", ClockText(due));
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "3600"}), log);

    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(SpoolJobs().size(), 1u) << TestDir::Read(log);
    EXPECT_TRUE(GammuSmsd::Messages(smsd_->Outbox()).empty());
    while (GammuSmsd::Messages(smsd_->Outbox()).empty() && std::time(nullptr) < due + 15)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::time_t handedOver = std::time(nullptr);
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), 1u) << TestDir::Read(log);
    EXPECT_GE(handedOver, due);
    EXPECT_TRUE(SpoolJobs().empty());
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}
