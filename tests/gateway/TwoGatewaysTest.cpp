// Two gateways on one spool, and a gateway killed with SIGKILL at random
// moments: every job reaches SMSD's queue, and none twice.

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

namespace {

class KillNine : public GatewayFixture {
protected:
    // Kills a gateway at random moments until no job is left, then lets clean
    // runs finish what the kills left: the log of all runs. An inject that a
    // killed gateway had begun may still hold its job's lock for a moment.
    std::string KillAtRandomMoments(const std::vector<std::string> &args, int &kills);
};

std::string KillNine::KillAtRandomMoments(const std::vector<std::string> &args, int &kills) {
    const std::string log = dir_.Path() + "/gateway.log";
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> lifetime(5, 120);
    kills = 0;
    while ((!SpoolJobs().empty() || !Folder("in-arbeit").empty()) && kills < 120) {
        GatewayProcess gateway(args, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetime(random)));
        gateway.Stop(SIGKILL);
        ++kills;
    }
    std::string logs = TestDir::Read(log);
    for (int run = 0; run < 20 && !(run > 0 && Folder("in-arbeit").empty()); ++run) {
        std::vector<std::string> once{"--once"};
        once.insert(once.end(), args.begin(), args.end());
        const GatewayExit last = RunGateway(once);
        EXPECT_EQ(last.code, 0) << last.log;
        logs += last.log;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(SpoolJobs().empty());
    EXPECT_TRUE(Folder("in-arbeit").empty());
    return logs;
}

// How many messages in `outbox` repeat another; each job's is there.
int Duplicates(const std::string &outbox) {
    const auto queued = QueuedTexts(outbox);
    int duplicates = 0;
    for (int i = 0; i < Jobs; ++i) {
        const int times = queued.count(JobText(i)) ? queued.at(JobText(i)) : 0;
        EXPECT_GE(times, 1) << "job " << i << " lost";
        duplicates += std::max(times - 1, 0);
    }
    return duplicates;
}

} // namespace

TEST_F(KillNine, AtRandomMomentsLosesNoJobAndSendsNoneTwice) {
    for (int i = 0; i < Jobs; ++i)
        WriteDesktopJob("Auftrag " + std::to_string(i), std::to_string(4900000000LL + i));
    int kills = 0;
    const std::string logs = KillAtRandomMoments(Args(), kills);
    // SMSD keeps its queue, sent and error folders here, so every hand-over
    // that a kill cut off is checked there before it is made again: none
    // twice, and no warning needed.
    const int duplicates = Duplicates(smsd_->Outbox());
    const std::size_t logged = CountLines(logs, "mögliches Duplikat");
    const std::size_t cutOff = CountLines(logs, "wurde unterbrochen");
    EXPECT_EQ(duplicates, 0) << logs;
    EXPECT_EQ(logged, 0u) << logs;
    EXPECT_GT(cutOff, 0u) << "no kill came during a hand-over";
    std::cout << "[ figures  ] " << kills << " kills, " << cutOff << " hand-overs cut off, "
              << CountLines(logs, "hält die Nachricht schon") << " of them held by SMSD already, " << duplicates
              << " duplicates, " << logged << " logged as possible duplicates\n";
}

TEST_F(KillNine, WhereSmsdKeepsNoSentMessagesAMessageStillQueuedIsNotSentTwice) {
    // Without a sent folder SMSD deletes what it sent; a message that is still
    // in its queue (SMSD does not run here) is recognised there all the same.
    const GammuSmsd forgetful(dir_.Path() + "/forgetful", GammuSmsd::KeepsNoSentMessages);
    for (int i = 0; i < Jobs; ++i)
        WriteDesktopJob("Auftrag " + std::to_string(i), std::to_string(4900000000LL + i));
    int kills = 0;
    const std::string logs = KillAtRandomMoments({"--smsdrc", forgetful.Config(), spool_}, kills);
    const int duplicates = Duplicates(forgetful.Outbox());
    const std::size_t logged = CountLines(logs, "mögliches Duplikat");
    // Only a hand-over cut off before its message reached the queue is made
    // again, and then with the warning: SMSD might have sent and deleted it.
    EXPECT_EQ(duplicates, 0) << logs;
    EXPECT_GT(CountLines(logs, "wurde unterbrochen"), 0u) << "no kill came during a hand-over";
    std::cout << "[ figures  ] " << kills << " kills, " << duplicates << " duplicates, " << logged
              << " logged as possible duplicates\n";
}
