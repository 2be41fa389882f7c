/*
 * Sets up a spool and an SMSD configuration for each gateway test, writes jobs into that spool and
 * reads back what the gateway left there. Jobs go through the desktop program's global state,
 * which is why the setup resets it first. SMSD is configured but not started, so a test decides
 * whether it runs before or after the hand-over.
 */
#include "GatewayFixture.h"

#include "gateway/GatewayLog.h"
#include "gateway/JobClaim.h"
#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/JobWriter.h"
#include "support/SharedStateReset.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

void GatewayFixture::SetUp() {
    // A skip in SetUp returns at once and the test body is not run, so smsd_ stays null and is not
    // used.
    if (!GammuSmsd::Installed())
        GTEST_SKIP() << "gammu-smsd is not installed (bash scripts/setup gammu gammu-smsd)";
    spool_ = dir_.Path() + "/spool";
    std::filesystem::create_directory(spool_);
    smsd_ = std::make_unique<GammuSmsd>(dir_.Path() + "/smsd");
    ResetSharedState();
    // Unsigned arithmetic wraps instead of overflowing. The same gtest seed gives the same start:
    // 3 becomes 23774.
    RandSeed(static_cast<std::uint32_t>(::testing::UnitTest::GetInstance()->random_seed()) * 7919u + 17u);
}

std::string GatewayFixture::WriteDesktopJob(const std::string &text, const std::string &recipient,
                                            const std::string &logFile, const std::string &sendFrom) {
    // WriteJob takes its input from these globals. All are set on each call, so an earlier job's
    // log file or time does not carry over.
    SettingsRecord.SpoolPath = spool_;
    SettingsRecord.SenderNumber = "0815 4711";
    SettingsRecord.LogFileName = logFile;
    MessageText = text;
    Recipient = recipient;
    ScheduleTime = sendFrom;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(WriteJob(), FileError::None);
    return JobFileName.bytes();
}

std::vector<std::string> GatewayFixture::Args(std::vector<std::string> extra) const {
    // Args({"--once"}) gives --once, --smsdrc, the configuration and last the spool.
    extra.insert(extra.end(), {"--smsdrc", smsd_->Config(), spool_});
    return extra;
}

std::optional<JobStatus> RecordIn(const std::string &spool, const std::string &job) {
    const std::string path = spool + "/status/" + job;
    return TestDir::Exists(path) ? ParseJobStatus(TestDir::Read(path)) : std::nullopt;
}

std::vector<std::string> GatewayFixture::SpoolJobs() const {
    std::vector<std::string> jobs;
    for (const std::string &name : TestDir::Entries(spool_))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".SMS") == 0)
            jobs.push_back(name);
    return jobs;
}

std::vector<std::string> GatewayFixture::Folder(const std::string &name) const {
    const std::string path = spool_ + "/" + name;
    std::vector<std::string> names = TestDir::Exists(path) ? TestDir::Entries(path) : std::vector<std::string>();
    names.erase(std::remove(names.begin(), names.end(), HandOverLockName), names.end());
    return names;
}

std::string GatewayFixture::JobLog(const std::string &name) const {
    // The folder depends on the effective user running the tests, who also writes the jobs.
    return spool_ + "/log/" + UserLogFolder(geteuid()) + "/" + name;
}
