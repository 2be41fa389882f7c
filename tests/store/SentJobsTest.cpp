// Following the fates of the jobs sent: each record read anew, each change
// told once, "handed over" not at all; a job leaves the list once its fate
// is final; the heartbeat's standing still is measured by this desktop's own
// clock, not by the time written in it.

#include "store/SentJobs.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

class SentJobsTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories("spool/status"); }

    static void Write(const std::string &name, const std::string &bytes) {
        TestDir::Write("spool/status/.neu", bytes);
        std::rename("spool/status/.neu", ("spool/status/" + name).c_str());
    }
    static void Record(const std::string &job, JobState state, bool reportAwaited = false,
                       const std::string &reason = "") {
        JobStatus status;
        status.job = job;
        status.state = state;
        status.when = 1800000000;
        status.reason = reason;
        status.reportAwaited = reportAwaited;
        Write(job, JobStatusBytes(status));
    }
    static void Beat(std::time_t lastLook) {
        Heartbeat heartbeat;
        heartbeat.lastLook = lastLook;
        Write("gateway", HeartbeatBytes(heartbeat));
    }

    TestDir dir;
    SentJobs jobs;
    SentJobs::Clock::time_point t0 = SentJobs::Clock::now();
};

} // namespace

TEST_F(SentJobsTest, EachChangeIsToldOnceAndHandedOverNotAtAll) {
    jobs.Add("spool\\", "1111.SMS", "0171 Anna Berg");
    jobs.Add("spool\\", "2222.SMS", "0172");
    EXPECT_TRUE(jobs.Look().empty()) << "no record yet";
    Record("1111.SMS", JobState::HandedOver);
    EXPECT_TRUE(jobs.Look().empty());
    Record("1111.SMS", JobState::Sent, true);
    Record("2222.SMS", JobState::Failed, false, "kein Netz");
    auto notices = jobs.Look();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].who, ShortString("Anna Berg"));
    EXPECT_EQ(notices[0].state, JobState::Sent);
    EXPECT_EQ(notices[0].when, 1800000000);
    EXPECT_EQ(notices[1].who, ShortString("0172")) << "an entry without a name is named by its number";
    EXPECT_EQ(notices[1].reason, ShortString("kein Netz"));
    EXPECT_TRUE(jobs.Look().empty()) << "the same states are not told again";
    // The first waits for its delivery report, the second is done with.
    EXPECT_TRUE(jobs.Open());
    Record("1111.SMS", JobState::Delivered);
    notices = jobs.Look();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].state, JobState::Delivered);
    EXPECT_FALSE(jobs.Open());
}

TEST_F(SentJobsTest, ARecordThatIsNoneOrNamesAnotherStateIsNotTold) {
    jobs.Add("spool\\", "1111.SMS", "0171 Anna");
    Write("1111.SMS", "ZUSTAND    = gesendet\r\n");
    EXPECT_TRUE(jobs.Look().empty());
    Write("1111.SMS", std::string(5000, 'x'));
    EXPECT_TRUE(jobs.Look().empty());
    EXPECT_TRUE(jobs.Open());
}

TEST_F(SentJobsTest, TheGatewayIsSilentForAsLongAsItsHeartbeatStandsStillWhatEverTimeItNames) {
    jobs.Add("spool\\", "1111.SMS", "0171 Anna");
    jobs.Look(t0);
    EXPECT_FALSE(jobs.GatewaySilentFor(t0)) << "no heartbeat seen yet: a gateway that writes none";
    // The time it names lies an hour ahead of this desktop's clock: only its
    // standing still counts.
    Beat(std::time(nullptr) + 3600);
    jobs.Look(t0);
    jobs.Look(t0 + 11min);
    ASSERT_TRUE(jobs.GatewaySilentFor(t0 + 11min));
    EXPECT_EQ(*jobs.GatewaySilentFor(t0 + 11min), 11min);
    Beat(std::time(nullptr) + 3601);
    jobs.Look(t0 + 12min);
    EXPECT_EQ(*jobs.GatewaySilentFor(t0 + 12min), 0min);
    // With every fate known there is nothing to wait for.
    Record("1111.SMS", JobState::Failed);
    jobs.Look(t0 + 13min);
    EXPECT_FALSE(jobs.GatewaySilentFor(t0 + 30min));
}

TEST_F(SentJobsTest, TheOldestOpenJobIsGivenUpWhenTooManyAreOpen) {
    for (std::size_t i = 0; i <= SentJobs::MaxFollowed; ++i)
        jobs.Add("spool\\", std::to_string(1000 + i) + ".SMS", "0171 Anna");
    Record("1000.SMS", JobState::Sent);
    Record(std::to_string(1000 + SentJobs::MaxFollowed) + ".SMS", JobState::Sent);
    const auto notices = jobs.Look();
    EXPECT_EQ(notices.size(), 1u) << "the first was given up for the last";
}
