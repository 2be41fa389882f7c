/*
 * Carries each followed job from its hand-over to its end by comparing its status record with what
 * SMSD's folders show. Resume and Track fill open_ from the records. Look then reads those records
 * again, asks FateOf about the jobs still handed over, lets TakeReports pair inbox files with sent
 * messages, and last ends the waits that ran too long. A new state found on the way is set in the
 * JobStatus first and then written out by Change. The order matters, since each step works on the
 * states the one before has left in open_.
 */
#include "gateway/JobFates.h"

#include "gateway/GatewayLog.h"
#include "gateway/SmsdFate.h"
#include "gateway/SmsdReport.h"
#include "gateway/SpoolFolders.h"
#include "gateway/StatusFiles.h"
#include "gateway/TextEncoding.h"
#include "platform/files/FileDescriptor.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How far the service centre's clock, by which a report dates the message,
// may be from the moment SMSD moved it into its sent folder.
constexpr std::time_t ReportClockSlack = 10 * 60;

// Compares number by number along the list that References builds. "17, 18" is cut into "17" and "
// 18"; atoi skips the leading blank, so 18 matches, while 1 does not match inside 17. An empty
// list matches nothing.
bool HasReference(const std::string &references, int reference) {
    for (std::size_t at = 0; at < references.size();) {
        std::size_t end = references.find(',', at);
        if (end == std::string::npos)
            end = references.size();
        if (std::atoi(references.substr(at, end - at).c_str()) == reference)
            return true;
        at = end + 1;
    }
    return false;
}

bool AwaitsReport(const JobStatus &status) { return status.state == JobState::Sent && status.reportAwaited; }

std::string References(const std::vector<int> &references) {
    std::string text;
    for (const int reference : references)
        text += (text.empty() ? "" : ", ") + std::to_string(reference);
    return text;
}

} // namespace

bool JobFates::InQueue() const {
    for (const auto &[name, status] : open_)
        if (status.state == JobState::HandedOver)
            return true;
    return false;
}

void JobFates::Resume(int statusDir) {
    for (const std::string &name : DirectoryNames(statusDir))
        if (IsJobName(name))
            Track(statusDir, name);
}

// The record must name this same job, so one that lies under another job's name is ignored. For a
// job already followed and still open, the entry is replaced by what the record says.
void JobFates::Track(int statusDir, const std::string &name) {
    const auto status = ReadJobStatus(statusDir, name);
    // A job still waiting for its time is followed once it is handed over.
    if (status && status->job == name && status->state != JobState::Waiting &&
        !IsFinal(status->state, status->reportAwaited))
        open_[name] = *status;
}

// Callers set state, time and reason beforehand, because the record is written from `status` as it
// stands. A record that cannot be written does not stop the rest: the refusal is added to the log
// line, and the LOG-DATEI still gets its own line.
void JobFates::Change(int statusDir, JobStatus &status, const std::string &logDir, const std::string &line) {
    const std::string refused = WriteJobStatus(statusDir, status, static_cast<uid_t>(status.uid));
    const std::string number = Cp850ToLogText(status.number);
    LogEvent(status.job + ": " + line + ", ID " + status.smsdId + ", an " + number +
             (refused.empty() ? std::string() : " (Statusdatei nicht zu schreiben: " + refused + ")"));
    if (status.logFile.empty())
        return;
    const std::string logRefused = AppendToLogFile(logDir, static_cast<uid_t>(status.uid), ShortString(status.logFile),
                                                   status.job + " an " + number + " " + line);
    if (!logRefused.empty())
        LogEvent(status.job + ": LOG-DATEI \"" + Cp850ToLogText(status.logFile) + "\" abgelehnt: " + logRefused);
}

void JobFates::TakeReports(int statusDir, const SmsdSetup &setup, const std::string &logDir) {
    std::time_t earliest = 0;
    for (const auto &[name, status] : open_)
        if (AwaitsReport(status) && (earliest == 0 || status.when < earliest))
            earliest = status.when;
    if (earliest == 0)
        return;
    const FileDescriptor inbox(open(setup.inbox.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!inbox)
        return;
    for (const std::string &name : DirectoryNames(inbox.get())) {
        if (seenInbox_.count(name))
            continue;
        struct stat info {};
        if (fstatat(inbox.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // What came before the first message now waiting cannot answer it.
        if (info.st_mtime < earliest - ReportClockSlack) {
            // With the earliest waiting message sent at 12:00, a file last changed before 11:50 is
            // put aside for good.
            seenInbox_.insert(name);
            continue;
        }
        const auto report = ReadStatusReport(setup.inbox + "/" + name);
        // A file SMSD is still writing is read again at the next look.
        if (!report) {
            if (std::time(nullptr) - info.st_mtime > 5)
                seenInbox_.insert(name);
            continue;
        }
        seenInbox_.insert(name);
        // Other verdicts settle nothing: the message goes on waiting, and this file, already
        // marked as seen, is not read again.
        if (report->verdict != StatusReport::Verdict::Delivered && report->verdict != StatusReport::Verdict::Failed)
            continue;
        JobStatus *paired = nullptr;
        // One second beyond the slack, so that a distance of exactly 600 seconds still passes the
        // `<` below. If two messages to one recipient share reference 17 and lie 40 and 300
        // seconds from the report's time, the one at 40 is paired; on a tie the first in the order
        // of job names stays.
        std::time_t closest = ReportClockSlack + 1;
        for (auto &[job, status] : open_) {
            const std::time_t apart = std::labs(static_cast<long>(report->submitted - status.when));
            if (AwaitsReport(status) && SameRecipient(report->number, status.number) &&
                HasReference(status.references, report->reference) && apart < closest) {
                paired = &status;
                closest = apart;
            }
        }
        if (!paired) {
            LogEvent("Zustellbericht " + name + " (an " + report->number + ", Referenz " +
                     std::to_string(report->reference) + ") passt zu keiner gesendeten Nachricht");
            continue;
        }
        // The new state set below ends AwaitsReport for this message, so a later report cannot
        // pair with it. Removing the entry from open_ is left to Look's last loop.
        paired->when = info.st_mtime;
        if (report->verdict == StatusReport::Verdict::Delivered) {
            paired->state = JobState::Delivered;
            Change(statusDir, *paired, logDir, "zugestellt");
        } else {
            paired->state = JobState::NotDelivered;
            paired->reason = "vom Netz als nicht zustellbar gemeldet";
            Change(statusDir, *paired, logDir, "nicht zugestellt: " + paired->reason);
        }
    }
}

void JobFates::Look(int statusDir, const SmsdSetup &setup, const std::string &logDir, long reportWaitSeconds) {
    if (open_.empty())
        return;
    const std::string unknown = WhyFatesUnknown(setup);
    if (!unknown.empty()) {
        // A reason is logged once and not at every look, until it changes or fates could be seen
        // in between.
        if (unknown != toldUnknown_)
            LogEvent("Was aus übergebenen Nachrichten wird, ist nicht zu sehen: " + unknown);
        toldUnknown_ = unknown;
        return;
    }
    toldUnknown_.clear();
    // Another gateway on the spool may have recorded a change since.
    for (auto it = open_.begin(); it != open_.end();) {
        const auto recorded = ReadJobStatus(statusDir, it->first);
        if (recorded && recorded->job == it->first)
            it->second = *recorded;
        // A job whose record is gone or final is dropped before the steps below could write its
        // record anew.
        it = !recorded || IsFinal(it->second.state, it->second.reportAwaited) ? open_.erase(it) : std::next(it);
    }
    for (auto it = open_.begin(); it != open_.end();) {
        JobStatus &status = it->second;
        // A message sent waits for its report, which the inbox brings.
        if (status.state != JobState::HandedOver) {
            ++it;
            continue;
        }
        const SmsdFate fate = FateOf(setup, status.smsdId, smsdLog_);
        switch (fate.state) {
        case SmsdFate::State::Sent:
            if (status.state == JobState::HandedOver) {
                status.state = JobState::Sent;
                // Reports are matched against this time, and the wait for a report is counted from
                // it.
                status.when = fate.when;
                status.references = References(fate.references);
                Change(statusDir, status, logDir,
                       "gesendet" + (fate.references.empty() ? std::string()
                                                             : " (Referenz " + References(fate.references) + ")"));
            }
            break;
        case SmsdFate::State::Failed:
            status.state = JobState::Failed;
            status.when = fate.when;
            status.reason = Utf8ToCp850(fate.reason.empty() ? "SMSD hat die Nachricht aufgegeben" : fate.reason);
            Change(statusDir, status, logDir, "fehlgeschlagen: " + Cp850ToLogText(status.reason));
            break;
        case SmsdFate::State::Refused: {
            // The message must be out of SMSD's queue before the job is recorded as failed;
            // otherwise SMSD could still send what the record calls failed. On a problem the state
            // stays HandedOver, so the next look tries again, and stuck_ keeps the same problem
            // from being logged each time.
            const std::string problem = GiveUp(setup, status.smsdId);
            if (!problem.empty()) {
                if (stuck_[status.job] != problem)
                    LogEvent(status.job + ": SMSD sendet die Nachricht " + status.smsdId + " nicht (" + fate.reason +
                             "), sie ist aber nicht aus seiner Warteschlange zu nehmen: " + problem);
                stuck_[status.job] = problem;
                break;
            }
            stuck_.erase(status.job);
            status.state = JobState::Failed;
            status.when = std::time(nullptr);
            status.reason = Utf8ToCp850(fate.reason);
            Change(statusDir, status, logDir,
                   "fehlgeschlagen: " + Cp850ToLogText(status.reason) + " (nach " + std::to_string(FailedTriesToGiveUp) +
                       " Versuchen aus der Warteschlange von SMSD genommen)");
            break;
        }
        case SmsdFate::State::Gone:
            LogEvent(status.job + ": SMSD hält die Nachricht " + status.smsdId +
                     " nicht mehr, weder in der Warteschlange noch unter den gesendeten oder aufgegebenen; "
                     "ihr Schicksal bleibt offen");
            // Only the following ends here; the record is not rewritten. erase already yields the
            // next entry, so `continue` skips the step at the loop's end.
            it = open_.erase(it);
            continue;
        case SmsdFate::State::Queued:
        case SmsdFate::State::CannotTell:
            break;
        }
        it = IsFinal(status.state, status.reportAwaited) ? open_.erase(it) : std::next(it);
    }
    // Comes after the queue, so that a message found sent in this look can be paired at once, and
    // before the time limit, so that a report already in the inbox wins over "Zustellung
    // unbekannt".
    if (WhyReportsUnknown(setup).empty())
        TakeReports(statusDir, setup, logDir);
    const std::time_t now = std::time(nullptr);
    for (auto it = open_.begin(); it != open_.end();) {
        JobStatus &status = it->second;
        if (AwaitsReport(status) && now - status.when >= reportWaitSeconds) {
            status.state = JobState::Unknown;
            status.when = now;
            Change(statusDir, status, logDir, "Zustellung unbekannt (kein Zustellbericht)");
        }
        it = IsFinal(status.state, status.reportAwaited) ? open_.erase(it) : std::next(it);
    }
}
