// What becomes of a message after SMSD took it, as the real gateway learns it
// from the real Gammu SMSD (files service, dummy phone): the job's status
// record in "status", its LOG-DATEI lines, the gateway's own log, and the
// heartbeat. A gateway that restarts goes on following what it handed over.

#include "GatewayFixture.h"

#include "job/JobStatus.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

TEST_F(GatewayFixture, ASentMessageIsRecordedAsSentInItsRecordItsLogFileAndTheGatewayLog) {
    ASSERT_TRUE(smsd_->Start());
    const std::time_t before = std::time(nullptr);
    const std::string job = WriteDesktopJob("Bin gleich da", "01712345678 Anna Ma\xe1", "SMS.LOG");
    const std::string log = dir_.Path() + "/gateway.log";
    {
        GatewayProcess gateway(Args(), log);
        ASSERT_TRUE(WaitUntil(30, [&] { return Says(job, JobState::Sent); })) << TestDir::Read(log);
    }
    const auto record = Record(job);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->job, job);
    EXPECT_EQ(record->number, "01712345678");
    EXPECT_TRUE(record->reason.empty());
    EXPECT_GE(record->when, before);
    EXPECT_LE(record->when, std::time(nullptr));
    // The id is the file SMSD moved into its sent folder.
    ASSERT_EQ(GammuSmsd::Messages(smsd_->Sent()).size(), 1u);
    EXPECT_EQ(record->smsdId, GammuSmsd::Messages(smsd_->Sent())[0].file);
    // Code page 850 with CR LF, as the job; the record stands whole under
    // its name, no temporary beside it.
    const std::string bytes = TestDir::Read(spool_ + "/status/" + job);
    EXPECT_NE(bytes.find("ZUSTAND    = gesendet\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(TestDir::Entries(spool_ + "/status"), (std::vector<std::string>{job, "gateway"}));

    const std::string lines = TestDir::Read(JobLog("SMS.LOG"));
    const std::string stem = job.substr(0, job.size() - 4);
    EXPECT_EQ(CountLines(lines, "an SMSD \x81" "bergeben"), 1u) << lines;
    // The dummy phone gives every message the network reference 255.
    EXPECT_EQ(CountLines(lines, " " + job + " an 01712345678 gesendet (Referenz 255)\r"), 1u) << lines;
    EXPECT_EQ(CountLines(TestDir::Read(log), job + ": gesendet"), 1u) << TestDir::Read(log);
}

TEST_F(GatewayFixture, TheHeartbeatAndAWaitingJobsRecordSayWhenTheGatewayLookedAndWhenTheJobIsDue) {
    const std::time_t before = std::time(nullptr);
    const std::string job = WriteDesktopJob("Um acht", "01712345678 Anna", "", "23:59");
    const GatewayExit run = Once();
    ASSERT_EQ(run.code, 0) << run.log;
    const std::string path = spool_ + "/status/gateway";
    const auto heartbeat = ParseHeartbeat(TestDir::Read(path));
    ASSERT_TRUE(heartbeat) << TestDir::Read(path);
    EXPECT_GE(heartbeat->lastLook, before);
    EXPECT_EQ(heartbeat->waiting, 1);
    EXPECT_GT(heartbeat->nextDue, before);
    // The job's own record says until when it waits.
    const auto record = Record(job);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->state, JobState::Waiting);
    EXPECT_EQ(record->when, heartbeat->nextDue);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    struct stat folder {};
    ASSERT_EQ(stat((spool_ + "/status").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0711u) << "entered by everyone, listed by no one";
}

TEST_F(GatewayFixture, AGatewayStartedAgainGoesOnFollowingWhatItHandedOverBefore) {
    // SMSD is down while the first run hands the job over.
    const std::string job = WriteDesktopJob("Bis morgen", "01712345678 Anna", "SMS.LOG");
    const GatewayExit first = Once();
    ASSERT_EQ(first.code, 0) << first.log;
    ASSERT_TRUE(Says(job, JobState::HandedOver)) << first.log;
    // SMSD sends it while no gateway runs.
    ASSERT_TRUE(smsd_->Start());
    ASSERT_TRUE(smsd_->WaitForSent(1, 30));
    const GatewayExit second = Once();
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_TRUE(Says(job, JobState::Sent)) << second.log;
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), job + " an 01712345678 gesendet"), 1u);
    // Once known, it is not said again.
    const GatewayExit third = Once();
    EXPECT_EQ(CountLines(third.log, "gesendet"), 0u) << third.log;
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), job + " an 01712345678 gesendet"), 1u);
}

TEST(GatewayFates, AnSmsdThatKeepsNoSentMessagesLeavesTheFateOpenAndSaysSoOnce) {
    TestDir dir;
    if (!GammuSmsd::Installed())
        GTEST_SKIP() << "needs gammu-smsd";
    GammuSmsd smsd(dir.Path() + "/smsd", GammuSmsd::KeepsNoSentMessages);
    const std::string spool = dir.Path() + "/spool";
    std::filesystem::create_directory(spool);
    TestDir::Write(spool + "/1234.SMS", "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\nEMPFAENGER = 0171\r\n"
                                        "AB_UHRZEIT = \r\n");
    const std::vector<std::string> args = {"--once", "--smsdrc", smsd.Config(), spool};
    const GatewayExit first = RunGateway(args);
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_TRUE(RecordIn(spool, "1234.SMS") && RecordIn(spool, "1234.SMS")->state == JobState::HandedOver) << first.log;
    EXPECT_EQ(CountLines(first.log, "ist nicht zu sehen: SMSD beh\xc3\xa4lt gesendete Nachrichten nicht"), 1u)
        << first.log;
}

TEST_F(GatewayFixture, TwoGatewaysFollowingOneMessageRecordItsFateOnce) {
    // Handed over while SMSD is down; then two gateways take up its open record.
    const std::string job = WriteDesktopJob("Einmal", "01712345678 Anna", "SMS.LOG");
    const GatewayExit first = Once();
    ASSERT_EQ(first.code, 0) << first.log;
    const std::string log = dir_.Path() + "/gateways.log";
    {
        GatewayProcess one(Args({"--rescan", "1"}), log);
        GatewayProcess two(Args({"--rescan", "1"}), log);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_TRUE(smsd_->Start());
        ASSERT_TRUE(WaitUntil(30, [&] { return Says(job, JobState::Sent); })) << TestDir::Read(log);
        // Both have looked again since.
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    EXPECT_EQ(CountLines(TestDir::Read(log), job + ": gesendet"), 1u) << TestDir::Read(log);
    EXPECT_EQ(CountLines(TestDir::Read(JobLog("SMS.LOG")), job + " an 01712345678 gesendet"), 1u);
}
