// Faults around the gateway: an SMSD that does not take jobs, a job that is
// still being written, a spool directory that vanishes and comes back, SIGTERM
// in the middle of a run.

#include "GatewayFixture.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

} // namespace

// Runs the gateway twice over the same job, first with a queue that cannot be written and then
// with a working one. The job must survive the first run and go out exactly once in the second.
TEST_F(GatewayFixture, AJobThatSmsdDoesNotTakeStaysAndIsHandedOverLater) {
    WriteDesktopJob("Warteschlange", "0171");
    // A file where the SMSD's queue directory should be: not even root writes there.
    fs::rename(smsd_->Outbox(), smsd_->Outbox() + ".weg");
    TestDir::Write(smsd_->Outbox(), "");

    const GatewayExit refused = Once();
    EXPECT_EQ(refused.code, 1) << refused.log;
    EXPECT_EQ(CountLines(refused.log, "SMSD nimmt den Auftrag nicht an"), 1u) << refused.log;
    EXPECT_TRUE(SpoolJobs().empty());
    // The job has left the spool but is not done. Its name must still end in .SMS, so that the
    // next run can tell it was not handed over.
    const auto waiting = Folder("in-arbeit");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].substr(waiting[0].size() - 4), ".SMS") << "not marked as being handed over";
    EXPECT_TRUE(Folder("erledigt").empty());

    // The file has to go first, since a directory cannot be renamed onto a file.
    fs::remove(smsd_->Outbox());
    fs::rename(smsd_->Outbox() + ".weg", smsd_->Outbox());
    const GatewayExit later = Once();
    EXPECT_EQ(later.code, 0) << later.log;
    EXPECT_TRUE(Folder("in-arbeit").empty());
    EXPECT_EQ(Folder("erledigt").size(), 1u);
    ASSERT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), 1u);
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox())[0].text, u"Warteschlange");
    // The failed attempt must not count as a delivery, or the second run would take the job for a
    // duplicate.
    EXPECT_EQ(CountLines(later.log, "Duplikat"), 0u) << later.log;
}

TEST_F(GatewayFixture, AJobThatGrowsWhileItIsReadIsSentWhole) {
    const std::string head = "NACHRICHT  = Hallo Welt\r\nABSENDER   = 0815\r\n";
    const std::string tail = "EMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n";
    // Only two of the four lines: read now, this would be a bad job and end up in "fehler".
    TestDir::Write(spool_ + "/4242.SMS", head);
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--once"}), log);
    // Leaves the gateway time to come across the half-written job before the rest arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    {
        // Appends as a slow writer would. The block closes the stream, so the tail is in the file
        // before the wait begins.
        std::ofstream job(spool_ + "/4242.SMS", std::ios::binary | std::ios::app);
        job << tail;
    }
    EXPECT_EQ(gateway.Wait(), 0) << TestDir::Read(log);
    const auto queued = GammuSmsd::Messages(smsd_->Outbox());
    ASSERT_EQ(queued.size(), 1u) << TestDir::Read(log);
    EXPECT_EQ(queued[0].text, u"Hallo Welt");
    EXPECT_TRUE(Folder("fehler").empty());
}

// No SMSD runs here, so queued messages stay in the outbox and the counts of 1 and then 2 add up
// over both jobs.
TEST_F(GatewayFixture, ASpoolDirectoryThatVanishesAndComesBackIsWatchedAgain) {
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args({"--rescan", "1"}), log);
    WriteDesktopJob("vorher", "0171");
    ASSERT_TRUE(WaitUntil(20, [&] { return GammuSmsd::Messages(smsd_->Outbox()).size() == 1; }))
        << TestDir::Read(log);

    fs::remove_all(spool_);
    ASSERT_TRUE(WaitUntil(20, [&] { return CountLines(TestDir::Read(log), "fehlt") == 1; })) << TestDir::Read(log);
    // This is a new directory under the old path, so whatever the gateway held on the removed one
    // is of no use for it.
    fs::create_directory(spool_);
    WriteDesktopJob("nachher", "0172");
    ASSERT_TRUE(WaitUntil(20, [&] { return GammuSmsd::Messages(smsd_->Outbox()).size() == 2; }))
        << TestDir::Read(log);
    EXPECT_EQ(CountLines(TestDir::Read(log), "wieder da"), 1u);
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
}

TEST_F(GatewayFixture, SigtermInTheMiddleLeavesEveryJobWholeInOneFolder) {
    constexpr int Jobs = 150;
    for (int i = 0; i < Jobs; ++i)
        WriteDesktopJob("Nummer " + std::to_string(i), "0170" + std::to_string(1000 + i));
    const std::string log = dir_.Path() + "/gateway.log";
    GatewayProcess gateway(Args(), log);
    // Five finished jobs show that the run is under way, while most of the 150 should still be
    // waiting when the signal comes.
    ASSERT_TRUE(WaitUntil(30, [&] { return Folder("erledigt").size() >= 5; })) << TestDir::Read(log);
    EXPECT_EQ(gateway.Stop(SIGTERM), 0);
    EXPECT_EQ(CountLines(TestDir::Read(log), "beendet"), 1u);

    // Nothing half-done: no job in "in-arbeit", each one either waiting in the
    // spool or done, and one queued message for every done job.
    EXPECT_TRUE(Folder("in-arbeit").empty());
    const std::size_t done = Folder("erledigt").size();
    EXPECT_LT(done, static_cast<std::size_t>(Jobs)) << "SIGTERM came too late to test anything";
    // With 40 jobs done, for example, 110 must still lie in the spool and 40 messages in the
    // outbox.
    EXPECT_EQ(SpoolJobs().size() + done, static_cast<std::size_t>(Jobs));
    EXPECT_EQ(GammuSmsd::Messages(smsd_->Outbox()).size(), done);
}

// Exit code 2 stands for a wrong command line: no arguments, an unknown option, an option without
// its value, a rescan time of 0, or two spool directories. Code 3 means that the spool or one of
// its folders cannot be used.
TEST_F(GatewayFixture, WrongCommandLinesAndAMissingSpoolEndWithTheirExitCodes) {
    EXPECT_EQ(RunGateway({}).code, 2);
    EXPECT_EQ(RunGateway({"--once", "--bogus", spool_}).code, 2);
    EXPECT_EQ(RunGateway({"--once", spool_, "--smsdrc"}).code, 2);
    EXPECT_EQ(RunGateway({"--once", "--rescan", "0", spool_}).code, 2);
    EXPECT_EQ(RunGateway({"--once", spool_, spool_}).code, 2);
    const GatewayExit missing = RunGateway({"--once", "--smsdrc", smsd_->Config(), dir_.Path() + "/nirgends"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.log.find("fehlt"), std::string::npos) << missing.log;
    // A folder of the spool that a desktop replaced by a link is not followed.
    fs::create_symlink(dir_.Path(), spool_ + "/erledigt");
    EXPECT_EQ(Once().code, 3);
    EXPECT_EQ(RunGateway({"--help"}).code, 0);
}
