// Send times: a job without one goes at once; a job for a later time of the day
// it was written waits in the spool until then, and the gateway wakes for it; a
// job whose time had passed when it was written, or while the gateway was down,
// goes at once.

#include "GatewayFixture.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

std::string ClockText(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

void SetWritten(const std::string &path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Today's local `hour`:`minute`.
std::time_t Today(int hour, int minute) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace

TEST_F(GatewayFixture, AJobWhoseTimeHadPassedGoesAtOnce) {
    const std::time_t now = std::time(nullptr);
    // Written today after its time (as at 19:00 for 18:00).
    const std::string late = WriteDesktopJob("zu spaet", "0171", "", "00:00");
    // Written yesterday for 23:59, while the gateway was down overnight.
    const std::string overnight = WriteDesktopJob("ueber Nacht", "0172", "", "23:59");
    SetWritten(spool_ + "/" + overnight, now - 24 * 3600);
    if (ClockText(now) == "00:00")
        GTEST_SKIP() << "it is 00:00, so a job for 00:00 is due anyway";

    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(SpoolJobs().empty()) << run.log;
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), 2u);
    EXPECT_EQ(CountLines(run.log, "wartet"), 0u) << run.log;
}

TEST_F(GatewayFixture, AJobForALaterTimeWaitsInTheSpool) {
    const std::time_t now = std::time(nullptr);
    if (now + 120 >= Today(23, 59))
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
    std::time_t due = Today(0, 0) + ((now + 65 - Today(0, 0)) / 60) * 60;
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
