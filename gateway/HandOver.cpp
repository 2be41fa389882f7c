#include "gateway/HandOver.h"

#include "gateway/GatewayLog.h"
#include "gateway/GsmAlphabet.h"
#include "job/JobFormat.h"
#include "gateway/SmsdInject.h"
#include "gateway/TextEncoding.h"
#include "platform/files/TextFile.h"

#include <cerrno>
#include <cstring>

namespace {

// SMSD's id as part of a file name: letters, digits, ".", "-" and "_" only.
std::string IdForFileName(const std::string &id) {
    std::string safe = id.substr(0, 120);
    for (char &c : safe)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            c = '_';
    return safe;
}

// Writes `line` to the job's LOG-DATEI, if it names one; a refusal goes to the
// gateway's own log.
void LogToJobFile(const std::string &jobName, const Job &job, const std::string &logDir, const std::string &line) {
    if (job.logFile.empty())
        return;
    const std::string refused = AppendToLogFile(logDir, job.logFile, line);
    if (!refused.empty())
        LogEvent(jobName + ": LOG-DATEI \"" + Cp850ToLogText(job.logFile.bytes()) + "\" abgelehnt: " + refused);
}

// How the log names a job: its name as it was taken, whatever state it is in.
std::string Label(const ClaimedJob &job) { return job.stem + TakenExtension; }

std::string Who(const Job &job) {
    return "an " + Cp850ToLogText(job.recipient.bytes()) + ", Absender \"" + Cp850ToLogText(job.sender.bytes()) +
           "\"";
}

Outcome Refuse(const SpoolFolders &folders, ClaimedJob &job, const ParsedJob &parsed, const std::string &logDir) {
    const auto moved = MoveToFreeName(folders.work.get(), job.name, folders.failed.get(), job.stem, TakenExtension);
    if (!moved) {
        const std::string why = std::string("nicht nach ") + FailedFolder + " zu verschieben: " + std::strerror(errno);
        LogEvent(Label(job) + ": fehlerhaft (" + parsed.problem + "), aber " + why + "; bleibt in " + WorkFolder);
        return Outcome::TryLater(why);
    }
    LogEvent(Label(job) + ": fehlerhaft, nach " + FailedFolder + "/" + *moved + ": " + parsed.problem);
    if (parsed.laidOut)
        LogToJobFile(Label(job), parsed.job, logDir, job.stem + " abgewiesen: " + parsed.problem);
    return Outcome::Refused(parsed.problem);
}

} // namespace

Outcome HandOverJob(const SpoolFolders &folders, ClaimedJob &job, const HandOverSettings &settings) {
    const auto bytes = ReadOpenFile(job.file.get(), MaxJobBytes);
    if (!bytes) {
        const std::string why = std::string("nicht lesbar (") + std::strerror(errno) + ")";
        LogEvent(Label(job) + ": " + why + "; neuer Versuch später");
        return Outcome::TryLater(why);
    }
    const ParsedJob parsed = ParseJob(std::string_view(bytes->data(), bytes->size));
    if (!parsed.problem.empty())
        return Refuse(folders, job, parsed, settings.logDir);

    if (job.handingOver) {
        LogEvent(Label(job) + ": eine frühere Übergabe an SMSD wurde unterbrochen; wird erneut übergeben, " +
                 "mögliches Duplikat");
    } else {
        const auto marked =
            MoveToFreeName(folders.work.get(), job.name, folders.work.get(), job.stem, HandingOverExtension);
        if (!marked) {
            const std::string why = std::string("nicht umzubenennen (") + std::strerror(errno) + ")";
            LogEvent(Label(job) + ": " + why + "; neuer Versuch später");
            return Outcome::TryLater(why);
        }
        job.name = *marked;
        job.handingOver = true;
    }

    const Job &values = parsed.job;
    SmsdMessage message;
    message.number = values.recipient.bytes();
    message.utf8Text = Cp850ToUtf8(values.message.bytes());
    message.characters = values.message.size();
    message.unicode = !FitsGsm7(values.message.bytes());
    const Outcome injected = InjectIntoSmsd(settings.smsdrc, message);
    const std::string coding = message.unicode ? "UCS-2" : "GSM 7-Bit";
    const std::string size = std::to_string(message.characters) + " Zeichen " + coding;

    if (injected.kind != Outcome::Kind::HandedOver) {
        const auto back = MoveToFreeName(folders.work.get(), job.name, folders.work.get(), job.stem, TakenExtension);
        if (back) {
            job.name = *back;
            job.handingOver = false;
        }
        LogEvent(Label(job) + ": SMSD nimmt den Auftrag nicht an (" + injected.detail + "); bleibt in " +
                 WorkFolder + ", neuer Versuch später");
        return injected;
    }

    const std::string &id = injected.detail;
    const auto done = MoveToFreeName(folders.work.get(), job.name, folders.done.get(),
                                     job.stem + "_" + IdForFileName(id), TakenExtension);
    const std::string notMoved = done ? std::string() : std::strerror(errno);
    const std::string where = done ? std::string(DoneFolder) + "/" + *done
                                   : std::string("bleibt in ") + WorkFolder + " (" + notMoved + ")";
    LogEvent(Label(job) + ": an SMSD übergeben, ID " + id + ", " + Who(values) + ", " + size + ", " + where);
    LogToJobFile(Label(job), values, settings.logDir,
                 job.stem + " an SMSD übergeben, ID " + id + ", " + Who(values) + ", " + size);
    if (!done)
        return Outcome::TryLater(std::string("nicht nach ") + DoneFolder + " zu verschieben: " + notMoved);
    return injected;
}
