// Between two full rescans a running gateway looks only at the names inotify
// reports, the jobs that fall due and those it has to look at again: each of
// these changes is still seen at once, with a rescan only every hour.

#include "GatewayFixture.h"
#include "support/TimeZone.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// The job layout with CR LF, as the desktop writes it.
std::string JobText(const std::string &text, const std::string &sendFrom) {
    return "NACHRICHT  = " + text + "\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = " + sendFrom + "\r\n";
}

} // namespace

TEST_F(GatewayFixture, BetweenHourlyRescansEveryNewChangedOrCompletedJobIsSeenAtOnce) {
    const std::string later = ClockText(std::time(nullptr) + 12 * 3600);
    for (const char *name : {"1001.SMS", "1002.SMS", "1003.SMS"})
        TestDir::Write(spool_ + "/" + name, JobText("spaeter", later));
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "3600"}), log);
    ASSERT_TRUE(WaitUntil(10, [&] { return CountLines(TestDir::Read(log), "wartet bis") == 3; })) << TestDir::Read(log);
    const auto queued = [&] { return GammuSmsd::Messages(smsd_->Outbox()).size(); };

    // A new job from the desktop.
    WriteDesktopJob("neu", "0172");
    EXPECT_TRUE(WaitUntil(10, [&] { return queued() == 1; })) << TestDir::Read(log);

    // A waiting job rewritten in place to go at once.
    TestDir::Write(spool_ + "/1002.SMS", JobText("doch sofort", ""));
    EXPECT_TRUE(WaitUntil(10, [&] { return queued() == 2; })) << TestDir::Read(log);
    EXPECT_FALSE(TestDir::Exists(spool_ + "/1002.SMS"));

    // A job another program writes in place in two parts, a second apart: the
    // first part is not yet a job, the whole one is sent.
    const std::string whole = JobText("in zwei Teilen", "");
    const int fd = open((spool_ + "/1004.SMS").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, whole.data(), 20), 20);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(write(fd, whole.data() + 20, whole.size() - 20), static_cast<ssize_t>(whole.size() - 20));
    close(fd);
    EXPECT_TRUE(WaitUntil(10, [&] { return queued() == 3; })) << TestDir::Read(log);
    EXPECT_TRUE(Folder("fehler").empty()) << TestDir::Read(log);

    // The two that still wait stay, and are not read again.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(SpoolJobs().size(), 2u);
    EXPECT_EQ(CountLines(TestDir::Read(log), "wartet bis"), 3u) << TestDir::Read(log);
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}
