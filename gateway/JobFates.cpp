#include "gateway/JobFates.h"

#include "gateway/GatewayLog.h"
#include "gateway/SmsdFate.h"
#include "gateway/SpoolFolders.h"
#include "gateway/StatusFiles.h"
#include "gateway/TextEncoding.h"

#include <unistd.h>

namespace {

std::string References(const std::vector<int> &references) {
    std::string text;
    for (const int reference : references)
        text += (text.empty() ? "" : ", ") + std::to_string(reference);
    return text;
}

} // namespace

void JobFates::Resume(int statusDir) {
    for (const std::string &name : DirectoryNames(statusDir))
        if (IsJobName(name))
            Track(statusDir, name);
}

void JobFates::Track(int statusDir, const std::string &name) {
    const auto status = ReadJobStatus(statusDir, name);
    if (status && status->job == name && !IsFinal(status->state, status->reportAwaited))
        open_[name] = *status;
}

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

void JobFates::Look(int statusDir, const SmsdSetup &setup, const std::string &logDir) {
    if (open_.empty())
        return;
    const std::string unknown = WhyFatesUnknown(setup);
    if (!unknown.empty()) {
        if (unknown != toldUnknown_)
            LogEvent("Was aus übergebenen Nachrichten wird, ist nicht zu sehen: " + unknown);
        toldUnknown_ = unknown;
        return;
    }
    toldUnknown_.clear();
    for (auto it = open_.begin(); it != open_.end();) {
        JobStatus &status = it->second;
        const SmsdFate fate = FateOf(setup, status.smsdId);
        switch (fate.state) {
        case SmsdFate::State::Sent:
            if (status.state == JobState::HandedOver) {
                status.state = JobState::Sent;
                status.when = fate.when;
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
            it = open_.erase(it);
            continue;
        case SmsdFate::State::Queued:
        case SmsdFate::State::CannotTell:
            break;
        }
        it = IsFinal(status.state, status.reportAwaited) ? open_.erase(it) : std::next(it);
    }
}
