#pragma once
// A fresh temporary directory with a spool directory "spool" and an SMSD of the
// test's own in "smsd"; jobs are written by the desktop program's own job
// writer. Tests without Gammu installed are skipped.

#include "GammuSmsd.h"
#include "GatewayRun.h"
#include "job/JobStatus.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The status record of `job` in the spool `spool`; nothing while there is none
// or it is no record.
std::optional<JobStatus> RecordIn(const std::string &spool, const std::string &job);

class GatewayFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes a job with WriteJob; the text and values are code page 850 bytes.
    // Returns the job's file name.
    std::string WriteDesktopJob(const std::string &text, const std::string &recipient,
                                const std::string &logFile = "", const std::string &sendFrom = "");
    // The arguments of a run on this spool with this SMSD, `extra` in front.
    std::vector<std::string> Args(std::vector<std::string> extra = {}) const;
    GatewayExit Once() const { return RunGateway(Args({"--once"})); }

    // The names in a folder of the spool, the hand-over's lock file left out;
    // none while the gateway has not made it.
    std::vector<std::string> Folder(const std::string &name) const;
    // The path of the LOG-DATEI `name` of jobs this test writes.
    std::string JobLog(const std::string &name) const;
    // The job files still waiting in the spool.
    std::vector<std::string> SpoolJobs() const;
    // The status record of `job` (its name in the spool); nothing while there is none.
    std::optional<JobStatus> Record(const std::string &job) const { return RecordIn(spool_, job); }
    bool Says(const std::string &job, JobState state) const {
        const auto record = Record(job);
        return record && record->state == state;
    }

    TestDir dir_;
    std::string spool_;
    std::unique_ptr<GammuSmsd> smsd_;
};
