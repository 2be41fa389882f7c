// Two gateways on one spool, and a gateway killed with SIGKILL at random
// moments: every job reaches SMSD's queue, and none twice unless the log says
// it may have been sent twice.

#include "GatewayFixture.h"

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <thread>

namespace {

constexpr int Jobs = 500;

// How often each job's text stands in SMSD's queue.
std::map<std::u16string, int> QueuedTexts(const std::string &outbox) {
    std::map<std::u16string, int> count;
    for (const SmsdMessage &message : GammuSmsd::Messages(outbox))
        ++count[message.text];
    return count;
}

std::u16string JobText(int i) { return Utf16("Auftrag " + std::to_string(i)); }

} // namespace

TEST_F(GatewayFixture, TwoGatewaysOnOneSpoolSendEachOfFiveHundredJobsOnce) {
    // Distinct numbers: SMSD's files service names its queue files by number and second.
    for (int i = 0; i < Jobs; ++i)
        WriteDesktopJob("Auftrag " + std::to_string(i), std::to_string(4900000000LL + i));
    const std::string logA = dir_.Path() + "/a.log", logB = dir_.Path() + "/b.log";
    {
        GatewayProcess a(Args(), logA);
        GatewayProcess b(Args(), logB);
        for (int i = 0; i < 1200 && Folder("erledigt").size() < static_cast<std::size_t>(Jobs); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(a.Stop(SIGTERM), 0);
        EXPECT_EQ(b.Stop(SIGTERM), 0);
    }
    const std::string logs = TestDir::Read(logA) + TestDir::Read(logB);
    EXPECT_EQ(Folder("erledigt").size(), static_cast<std::size_t>(Jobs)) << logs;
    const auto queued = QueuedTexts(smsd_->Outbox());
    ASSERT_EQ(queued.size(), static_cast<std::size_t>(Jobs));
    for (int i = 0; i < Jobs; ++i)
        EXPECT_EQ(queued.count(JobText(i)) ? queued.at(JobText(i)) : 0, 1) << i;
    // Both did a share of the work.
    EXPECT_GT(CountLines(TestDir::Read(logA), "übergeben"), 0u);
    EXPECT_GT(CountLines(TestDir::Read(logB), "übergeben"), 0u);
}

TEST_F(GatewayFixture, KillNineAtRandomMomentsLosesNoJobAndLogsEveryPossibleDuplicate) {
    for (int i = 0; i < Jobs; ++i)
        WriteDesktopJob("Auftrag " + std::to_string(i), std::to_string(4900000000LL + i));
    const std::string log = dir_.Path() + "/gateway.log";
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> lifetime(5, 120);
    int kills = 0;
    while ((!SpoolJobs().empty() || !Folder("in-arbeit").empty()) && kills < 120) {
        GatewayProcess gateway(Args(), log);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetime(random)));
        gateway.Stop(SIGKILL);
        ++kills;
    }
    // A last clean run finishes whatever the kills left.
    const GatewayExit last = Once();
    ASSERT_EQ(last.code, 0) << last.log;
    const std::string logs = TestDir::Read(log) + last.log;

    EXPECT_TRUE(SpoolJobs().empty());
    EXPECT_TRUE(Folder("in-arbeit").empty());
    const auto queued = QueuedTexts(smsd_->Outbox());
    int duplicates = 0;
    for (int i = 0; i < Jobs; ++i) {
        const int times = queued.count(JobText(i)) ? queued.at(JobText(i)) : 0;
        EXPECT_GE(times, 1) << "job " << i << " lost";
        duplicates += std::max(times - 1, 0);
    }
    const std::size_t logged = CountLines(logs, "mögliches Duplikat");
    EXPECT_LE(static_cast<std::size_t>(duplicates), logged);
    std::cout << "[ figures  ] " << kills << " kills, " << duplicates << " duplicates, " << logged
              << " logged as possible duplicates\n";
}
