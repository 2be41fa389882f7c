#pragma once
// Following what becomes of each job after SMSD took it: the gateway looks at
// SMSD's folders for every job whose fate is still open, and at each change
// rewrites the job's status record, writes one line in its LOG-DATEI and one
// in its own log. The open jobs are known from their status records, so a
// gateway that restarts goes on following them.

#include "gateway/SmsdSetup.h"
#include "job/JobStatus.h"

#include <ctime>
#include <map>
#include <string>

class JobFates {
public:
    // Takes up every job whose record in the folder open as `statusDir` is
    // still open.
    void Resume(int statusDir);
    // Follows the job `name`, whose record the hand-over has just written.
    void Track(int statusDir, const std::string &name);
    // Looks at SMSD for every job followed; `logDir` is where LOG-DATEI files are.
    void Look(int statusDir, const SmsdSetup &setup, const std::string &logDir);
    bool Following() const { return !open_.empty(); }

private:
    void Change(int statusDir, JobStatus &status, const std::string &logDir, const std::string &line);

    std::map<std::string, JobStatus> open_;
    std::string toldUnknown_; // why fates cannot be followed, as the log said it
    // Refused messages that could not be taken out of SMSD's queue, with why,
    // as the log said it.
    std::map<std::string, std::string> stuck_;
};
