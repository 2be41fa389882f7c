// No job waits behind another: a job that SMSD keeps refusing waits on its
// own while every other goes on, and is given up at last, with the reason in
// the gateway's log and in the job's LOG-DATEI.

#include "GatewayFixture.h"

#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char *RefusedNumber = "01799999999";

// SMSD's files service names a queue file by number and second and gives up
// after the hundredth of one number in one second: with every such name taken
// for the next minutes, SMSD refuses each message to `number`, and only those.
void TakeEveryQueueName(const GammuSmsd &smsd, const std::string &number, int seconds) {
    const std::time_t now = std::time(nullptr);
    for (std::time_t at = now - 1; at <= now + seconds; ++at) {
        std::tm local{};
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
        for (int n = 0; n < 100; ++n)
            TestDir::Write(smsd.Outbox() + "/OUTC" + stamp + "_00_" + number + "_sms" + std::to_string(n) +
                               ".smsbackup",
                           "");
    }
}

// The messages in SMSD's queue that the gateway handed over.
std::size_t Queued(const GammuSmsd &smsd) {
    std::size_t count = 0;
    for (const SmsdMessage &message : GammuSmsd::Messages(smsd.Outbox()))
        count += message.parts > 0 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(GatewayFixture, JobsSmsdRefusesHoldNoneOfAHundredOthersBackAndAreGivenUpAtLast) {
    // Three refused ones, the oldest jobs of all: one after the other they
    // fail, and the hundred newer ones still go.
    const std::string refused[] = {"01799999991", "01799999992", "01799999993"};
    for (const std::string &number : refused) {
        TakeEveryQueueName(*smsd_, number, 120);
        WriteDesktopJob("Geht nie", number, "SMS.LOG");
    }
    for (int i = 0; i < 100; ++i)
        WriteDesktopJob("Auftrag " + std::to_string(i), std::to_string(4900000000LL + i));

    const GatewayExit first = Once();
    EXPECT_EQ(first.code, 1) << first.log;
    EXPECT_EQ(Queued(*smsd_), 100u) << first.log;
    EXPECT_EQ(CountLines(first.log, "SMSD nimmt den Auftrag nicht an"), 3u) << first.log;
    EXPECT_EQ(Folder("erledigt").size(), 100u);
    ASSERT_EQ(Folder("in-arbeit").size(), 3u);

    // The next run meets the refused ones first, left over in "in-arbeit":
    // a new job still goes.
    WriteDesktopJob("Neu dazu", "01711111111");
    const GatewayExit second = Once();
    EXPECT_EQ(second.code, 1) << second.log;
    EXPECT_EQ(Queued(*smsd_), 101u) << second.log;

    // Due for longer than the gateway is told to wait: given up, in "fehler".
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const GatewayExit last = RunGateway(Args({"--once", "--give-up", "1"}));
    EXPECT_EQ(last.code, 0) << last.log;
    EXPECT_TRUE(Folder("in-arbeit").empty());
    EXPECT_EQ(Folder("fehler").size(), 3u);
    EXPECT_EQ(CountLines(last.log, "seit über 1 Sekunde nicht an"), 3u) << last.log;
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), "abgewiesen: SMSD nimmt den Auftrag seit"), 3u);
}

TEST_F(GatewayFixture, WhileARefusedJobWaitsANewJobGoesAtOnce) {
    TakeEveryQueueName(*smsd_, RefusedNumber, 120);
    WriteDesktopJob("Geht nie", RefusedNumber);
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "1"}), log);
    ASSERT_TRUE(WaitUntil(20, [&] { return CountLines(TestDir::Read(log), "nimmt den Auftrag nicht an") == 1; }))
        << TestDir::Read(log);

    // Well within the refused job's pause, and of many looks.
    WriteDesktopJob("Bitte gleich", "01711111111");
    ASSERT_TRUE(WaitUntil(5, [&] { return Queued(*smsd_) == 1; })) << TestDir::Read(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
    // The refused job was not tried again at every look.
    EXPECT_EQ(CountLines(TestDir::Read(log), "nimmt den Auftrag nicht an"), 1u) << TestDir::Read(log);
}

TEST_F(GatewayFixture, ARefusedJobIsTriedAgainAfterItsPauseWithoutWaitingForARescan) {
    // SMSD refuses the number for the next few seconds only.
    TakeEveryQueueName(*smsd_, RefusedNumber, 4);
    WriteDesktopJob("Gleich noch einmal", RefusedNumber);
    // The gateway's folders are there already: making them would be a change
    // in the spool that wakes it anyway.
    for (const char *folder : {"in-arbeit", "erledigt", "fehler", "status"})
        ASSERT_EQ(mkdir((spool_ + "/" + folder).c_str(), 0700), 0);
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "3600"}), log);
    ASSERT_TRUE(WaitUntil(20, [&] { return CountLines(TestDir::Read(log), "nimmt den Auftrag nicht an") == 1; }))
        << TestDir::Read(log);
    // Tried again 10 seconds later, with no change in the spool to wake for.
    EXPECT_TRUE(WaitUntil(30, [&] { return Queued(*smsd_) == 1; })) << TestDir::Read(log);
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}
