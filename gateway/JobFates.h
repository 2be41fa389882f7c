#pragma once
// Following what becomes of each job after SMSD took it: the gateway looks at
// SMSD's folders for every job whose fate is still open, and at each change
// rewrites the job's status record, writes one line in its LOG-DATEI and one
// in its own log. The open jobs are known from their status records, so a
// gateway that restarts goes on following them.
// A sent message waits for the network's status report where SMSD asks for
// them. A report is paired with the sent message to the same recipient that
// has its message reference and was sent closest to the moment the report
// says the service centre took it, within ReportClockSlack: the reference has
// 8 bits only and wraps. A report that pairs with none is said in the log. A
// message without a report within the time allowed counts as "Zustellung
// unbekannt".

#include "gateway/SmsdFate.h"
#include "gateway/SmsdSetup.h"
#include "job/JobStatus.h"

#include <ctime>
#include <map>
#include <set>
#include <string>

class JobFates {
public:
    // Takes up every job whose record in the folder open as `statusDir` is
    // still open.
    void Resume(int statusDir);
    // Follows the job `name`, whose record the hand-over has just written.
    void Track(int statusDir, const std::string &name);
    // Looks at SMSD for every job followed, each record read anew first;
    // `logDir` is where LOG-DATEI files are. Called by one gateway at a time.
    void Look(int statusDir, const SmsdSetup &setup, const std::string &logDir, long reportWaitSeconds);
    bool Following() const { return !open_.empty(); }
    // Whether a message followed is still in SMSD's queue, where its fate is
    // decided within seconds.
    bool InQueue() const;

private:
    void Change(int statusDir, JobStatus &status, const std::string &logDir, const std::string &line);
    void TakeReports(int statusDir, const SmsdSetup &setup, const std::string &logDir);

    std::map<std::string, JobStatus> open_;
    std::string toldUnknown_; // why fates cannot be followed, as the log said it
    // Refused messages that could not be taken out of SMSD's queue, with why,
    // as the log said it.
    std::map<std::string, std::string> stuck_;
    SmsdLog smsdLog_;
    // The inbox files already looked at, as reports or as none.
    std::set<std::string> seenInbox_;
};
