#pragma once
// The jobs this run of the desktop program wrote, followed until their fate is
// known: the gateway writes each job's status record into the spool's folder
// "status" under the job's name, and this desktop reads the records of its own
// jobs, never the whole spool (a network share sends no change
// notifications, and listing a busy spool costs). A gateway that writes no
// records leaves every job open and nothing is said. The gateway's heartbeat,
// in the same folder, tells whether it is still looking at the spool.

#include "job/JobStatus.h"
#include "platform/files/ShortString.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A change in a job's fate that the user is to learn of.
struct FateNotice {
    ShortString who; // the recipient's name, or the number where the entry has none
    JobState state = JobState::HandedOver;
    std::time_t when = 0;
    ShortString reason; // why it failed (code page 850)
};

class SentJobs {
public:
    using Clock = std::chrono::steady_clock;

    // Follows the job `jobName` just written into `spoolPath` (as stored, with
    // its backslash) for the address-book line `chosen` ("number name").
    void Add(const ShortString &spoolPath, const ShortString &jobName, const ShortString &chosen);
    // Whether any job's fate is still open.
    bool Open() const;
    // Reads the record of every open job; the changes since the last look,
    // in the order the jobs were written.
    std::vector<FateNotice> Look(Clock::time_point now = Clock::now());
    // How long the gateway's heartbeat has stood unchanged, as this desktop
    // has watched it while jobs were open; nothing while it changes, before
    // one was ever seen, or with no job open.
    std::optional<Clock::duration> GatewaySilentFor(Clock::time_point now = Clock::now()) const;

    // The most jobs followed at once; the oldest open one is given up for a new one.
    static constexpr std::size_t MaxFollowed = 100;

private:
    struct Followed {
        std::string recordPath;
        ShortString who;
        std::optional<JobState> known;
        bool reportAwaited = false;
    };
    static bool IsOpen(const Followed &job) { return !job.known || !IsFinal(*job.known, job.reportAwaited); }
    void LookAtHeartbeat(const std::string &path, Clock::time_point now);

    std::vector<Followed> jobs_;
    std::string heartbeatPath_;
    std::optional<std::string> heartbeat_; // its content when last read
    Clock::time_point heartbeatSince_{};   // since when it stands so
};

// Whether the job name `jobName` in `spoolPath` has a status record already, of
// an earlier job of that name: such a name is not given to a new job, so that
// its fate is never taken for the new one's.
bool HasStatusRecord(const ShortString &spoolPath, const ShortString &jobName);
