// The spool directory as the gateway sees it: a separate process that picks up
// every ".SMS" file must only ever find complete jobs.

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/JobWriter.h"
#include "support/SharedStateReset.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsJobName(const std::string &name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".SMS") == 0;
}

// A complete job: four or five lines, each ending in CR LF, the first the
// message and the last the send time.
bool IsCompleteJob(const std::string &bytes) {
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
        return false;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return (lines.size() == 4 || lines.size() == 5) && lines.front().rfind("NACHRICHT  = ", 0) == 0 &&
           lines.back().rfind("AB_UHRZEIT = ", 0) == 0;
}

// Every ".SMS" file in `dir` that is not complete.
std::vector<std::string> IncompleteJobs(const std::string &dir) {
    std::vector<std::string> bad;
    for (const std::string &name : TestDir::Entries(dir))
        if (IsJobName(name) && !IsCompleteJob(TestDir::Read(dir + "/" + name)))
            bad.push_back(name);
    return bad;
}

// The gateway: polls `dir` and reads each new ".SMS" file once, until `stop`
// exists; then one last sweep. Exits 0 when every job it read was complete and
// writes the number of jobs it read to `report`.
[[noreturn]] void RunGateway(const std::string &dir, const std::string &stop,
                             const std::string &report) {
    std::set<std::string> seen;
    bool allComplete = true;
    for (bool last = false;; ) {
        last = fs::exists(stop);
        for (const auto &entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (!IsJobName(name) || !seen.insert(name).second)
                continue;
            allComplete = IsCompleteJob(TestDir::Read(entry.path().string())) && allComplete;
        }
        if (last)
            break;
    }
    std::ofstream(report) << seen.size();
    ::_exit(allComplete ? 0 : 1);
}

class SpoolReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        fs::create_directory("spool");
        SettingsRecord.SpoolPath = "spool";
        SettingsRecord.SenderNumber = "0171555";
        SettingsRecord.LogFileName = "gateway.log";
        ScheduleTime = "18:00";
        RandSeed(4711);
    }

    TestDir dir;
};

} // namespace

TEST_F(SpoolReaderTest, APollingGatewayOnlyEverReadsCompleteJobs) {
    const pid_t gateway = ::fork();
    ASSERT_GE(gateway, 0);
    if (gateway == 0)
        RunGateway("spool", "stop", "report");

    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        MessageText = ShortString("Nachricht " + std::to_string(i) + " " + std::string(200, 'x'));
        Recipient = "0172999 Anna Berg";
        ASSERT_EQ(WriteJob(), FileError::None) << i;
        names.insert(JobFileName.bytes());
    }
    TestDir::Write("stop", "");
    int status = 0;
    ASSERT_EQ(::waitpid(gateway, &status, 0), gateway);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the gateway read an incomplete job";
    EXPECT_EQ(TestDir::Read("report"), "1000");

    EXPECT_EQ(names.size(), 1000u);
    std::set<std::string> messages;
    for (const std::string &name : TestDir::Entries("spool")) {
        ASSERT_TRUE(IsJobName(name)) << "left behind: " << name;
        const std::string job = TestDir::Read("spool/" + name);
        messages.insert(job.substr(0, job.find(' ', 23)));
    }
    EXPECT_EQ(messages.size(), 1000u);
}

TEST_F(SpoolReaderTest, AWriterKilledAtAnyMomentLeavesNoIncompleteJob) {
    std::mt19937 moments(20261216);
    std::uniform_int_distribution<int> microseconds(0, 3000);
    constexpr int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Writes jobs until killed; says so once the first one is there, so
            // that every round kills a writer that is at work.
            RandSeed(static_cast<std::uint32_t>(round) * 7919u);
            for (int i = 0;; ++i) {
                MessageText = ShortString("Runde " + std::to_string(round) + " Nr. " +
                                          std::to_string(i) + " " + std::string(220, 'k'));
                Recipient = "0172999 Anna Berg";
                if (WriteJob() == FileError::None && i == 0)
                    (void)!::write(started[1], "s", 1);
            }
        }
        ::close(started[1]);
        char signal = 0;
        ASSERT_EQ(::read(started[0], &signal, 1), 1) << "round " << round;
        ::close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(moments)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(IncompleteJobs("spool"), std::vector<std::string>{}) << "round " << round;
    }
    std::size_t jobs = 0;
    for (const std::string &name : TestDir::Entries("spool"))
        jobs += IsJobName(name);
    EXPECT_GE(jobs, static_cast<std::size_t>(rounds));
}
