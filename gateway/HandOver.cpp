#include "gateway/HandOver.h"

#include "gateway/GatewayLog.h"
#include "gateway/GsmAlphabet.h"
#include "gateway/SmsdFate.h"
#include "gateway/SmsdHolds.h"
#include "gateway/SmsdInject.h"
#include "gateway/StatusFiles.h"
#include "gateway/TextEncoding.h"
#include "job/JobFormat.h"
#include "job/SendTime.h"
#include "platform/files/Cp850.h"
#include "platform/files/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Seconds a file of SMSD's may seem older than the mark of the hand-over that
// wrote it: the job's time comes from the spool's file system, on a network
// mount the server's clock. Older files of the same text are told apart by
// the jobs in "erledigt" that name them.
constexpr std::time_t ClockSlack = 5 * 60;
// How long a hand-over waits for another gateway's on the same spool, which
// includes that one's gammu-smsd-inject.
constexpr int HandOverLockWaitMs = 150 * 1000;

// SMSD's id as part of a file name: letters, digits, ".", "-" and "_" only.
std::string IdForFileName(const std::string &id) {
    // The cut at 120 bytes bounds what the id adds to the file name. An id "a/b 1" becomes
    // "a_b_1", so a slash in it cannot lead into another directory.
    std::string safe = id.substr(0, 120);
    for (char &c : safe)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            c = '_';
    return safe;
}

// How the log names a job: its name as it was taken, whatever state it is in.
std::string Label(const ClaimedJob &job) { return job.stem + TakenExtension; }

// Writes `line` to the LOG-DATEI of the job's writer, if the job names one; a
// refusal goes to the gateway's own log.
void LogToJobFile(const ClaimedJob &claimed, const Job &job, const std::string &logDir, const std::string &line) {
    if (job.logFile.empty())
        return;
    const std::string refused = AppendToLogFile(logDir, claimed.owner, job.logFile, line);
    if (!refused.empty())
        LogEvent(Label(claimed) + ": LOG-DATEI \"" + Cp850ToLogText(job.logFile.bytes()) + "\" abgelehnt: " + refused);
}

// The job's status record, for its writer to read: SMSD holds the message
// under `id`. A record that cannot be written is said in the gateway's log.
void RecordHandedOver(const SpoolFolders &folders, const ClaimedJob &claimed, const Job &job, const std::string &id,
                      const SmsdSetup &setup) {
    JobStatus status = StatusOfJob(SpoolNameOf(claimed.stem), JobState::HandedOver, std::time(nullptr), job,
                                   claimed.owner);
    status.reportAwaited = WhyReportsUnknown(setup).empty();
    status.smsdId = id;
    RecordJobStatus(folders.status.get(), status, Label(claimed));
}

std::string Who(const Job &job) {
    return "an " + Cp850ToLogText(job.recipient.bytes()) + ", Absender \"" + Cp850ToLogText(job.sender.bytes()) +
           "\"";
}

// Moves a job that cannot be sent into "fehler"; `values` are its lines where
// it has the job's layout.
Outcome Refuse(const SpoolFolders &folders, ClaimedJob &job, const std::string &problem, const Job *values,
               const std::string &logDir) {
    const auto moved = MoveToFreeName(folders.work.get(), job.name, folders.failed.get(), job.stem, TakenExtension);
    if (!moved) {
        const std::string why = std::string("nicht nach ") + FailedFolder + " zu verschieben: " + std::strerror(errno);
        LogEvent(Label(job) + ": fehlerhaft (" + problem + "), aber " + why + "; bleibt in " + WorkFolder);
        return Outcome::TryLater(why);
    }
    LogEvent(Label(job) + ": fehlerhaft, nach " + FailedFolder + "/" + *moved + ": " + problem);
    if (values)
        LogToJobFile(job, *values, logDir, job.stem + " abgewiesen: " + problem);
    return Outcome::Refused(problem);
}

std::string Span(std::time_t seconds) {
    if (seconds >= 2 * 3600)
        return std::to_string(seconds / 3600) + " Stunden";
    if (seconds >= 120)
        return std::to_string(seconds / 60) + " Minuten";
    return seconds == 1 ? "1 Sekunde" : std::to_string(seconds) + " Sekunden";
}

// A job that SMSD did not take: refused for good once it has been due for
// longer than the gateway waits; otherwise to be tried again later.
Outcome NotTaken(const SpoolFolders &folders, ClaimedJob &job, const ParsedJob &parsed, const std::string &why,
                 const HandOverSettings &settings) {
    struct stat info {};
    const std::time_t now = std::time(nullptr);
    const std::time_t due = fstat(job.file.get(), &info) == 0 ? DueTime(info.st_mtime, parsed.sendFrom, now) : now;
    if (now - due >= settings.giveUpSeconds)
        return Refuse(folders, job,
                      "SMSD nimmt den Auftrag seit über " + Span(settings.giveUpSeconds) + " nicht an: " + why,
                      &parsed.job, settings.logDir);
    return Outcome::TryLater(why);
}

// The message as SMSD is to hold it.
SmsdExpected Expected(const SmsdMessage &message, const Job &values) {
    SmsdExpected expected;
    expected.number = message.number;
    for (const char byte : values.message.bytes())
        expected.text.push_back(Cp850ToUnicode(static_cast<unsigned char>(byte)));
    return expected;
}

// Tells whether SMSD's id `id` is named by a job in "erledigt" or "in-arbeit",
// which another hand-over of the same text to the same number may have put
// there.
std::function<bool(const std::string &)> AccountedIds(const SpoolFolders &folders) {
    std::vector<std::string> names = DirectoryNames(folders.done.get());
    for (std::string &name : DirectoryNames(folders.work.get()))
        names.push_back(std::move(name));
    return [names = std::move(names)](const std::string &id) {
        const std::string mark = "_" + IdForFileName(id);
        for (const std::string &name : names)
            if (name.find(mark) != std::string::npos)
                return true;
        return false;
    };
}

// Where a job that SMSD holds went: "erledigt/<name>", or why it stays in
// "in-arbeit"; `filed` says which, and `firstFailure` that the log has not yet
// told of this job's failed move.
struct Filing {
    bool filed = false;
    std::string where;
    bool firstFailure = false;
};

// Moves a job that SMSD holds into "erledigt" as `stem` + ".SMS". Where that
// fails, the job is marked in "in-arbeit" as held by SMSD (or, where not even
// that rename works, kept in the gateway's memory), so that it is never handed
// over again and only the move is tried again.
Filing File(const SpoolFolders &folders, ClaimedJob &job, const std::string &stem, HandOverMemory &memory) {
    const auto done = MoveToFreeName(folders.work.get(), job.name, folders.done.get(), stem, TakenExtension);
    if (done) {
        memory.heldByName.erase(job.name);
        memory.moveFailureLogged.erase(job.name);
        return Filing{true, std::string(DoneFolder) + "/" + *done};
    }
    const std::string why = std::strerror(errno);
    bool toldBefore = memory.moveFailureLogged.count(job.name) > 0;
    if (!job.handedOver) {
        const auto marked =
            MoveToFreeName(folders.work.get(), job.name, folders.work.get(), stem, HandedOverExtension);
        if (marked) {
            memory.heldByName.erase(job.name);
            memory.moveFailureLogged.erase(job.name);
            job.name = *marked;
            job.handedOver = true;
        } else {
            memory.heldByName[job.name] = stem;
        }
    }
    memory.moveFailureLogged.insert(job.name);
    return Filing{false,
                  std::string("bleibt in ") + WorkFolder + " (nicht nach " + DoneFolder + " zu verschieben: " + why +
                      "), wird nicht erneut übergeben",
                  !toldBefore};
}

// A job that SMSD holds already, to be filed under `stem` (which carries
// SMSD's id): only the move into "erledigt" is left. Its failure is logged once.
Outcome FileAgain(const SpoolFolders &folders, ClaimedJob &job, const std::string &stem, HandOverMemory &memory) {
    const Filing filing = File(folders, job, stem, memory);
    if (filing.filed)
        LogEvent(Label(job) + ": von SMSD gehalten, jetzt nach " + filing.where);
    else if (filing.firstFailure)
        LogEvent(Label(job) + ": von SMSD gehalten, " + filing.where);
    return Outcome::HandedOver(stem.substr(stem.find('_') + 1));
}

// Before a hand-over that was cut off is made again: whether SMSD holds the
// message already. SMSD's id of it when it does, and the job is then filed.
std::optional<std::string> HeldAfterCutOff(const SpoolFolders &folders, ClaimedJob &job, const SmsdSetup &setup,
                     const SmsdExpected &expected, const Job &values, const HandOverSettings &settings,
                     HandOverMemory &memory) {
    struct stat marked {};
    const std::time_t since = fstat(job.file.get(), &marked) == 0 ? marked.st_ctime - ClockSlack : 0;
    const SmsdHolding holding = Settled(setup, LookForMessage(setup, expected, since, AccountedIds(folders)));
    const std::string cutOff = Label(job) + ": eine frühere Übergabe an SMSD wurde unterbrochen; ";
    switch (holding.state) {
    case SmsdHolding::State::Whole: {
        const Filing filing = File(folders, job, job.stem + "_" + IdForFileName(holding.id), memory);
        LogEvent(cutOff + "SMSD hält die Nachricht schon, ID " + holding.id + ", " + Who(values) +
                 ", wird nicht erneut übergeben, " + filing.where);
        LogToJobFile(job, values, settings.logDir,
                     job.stem + " an SMSD übergeben, ID " + holding.id + ", " + Who(values));
        RecordHandedOver(folders, job, values, holding.id, setup);
        return holding.id;
    }
    case SmsdHolding::State::Broken:
        if (unlink(holding.path.c_str()) == 0) {
            LogEvent(cutOff + "SMSD hielt nur eine unvollständige Datei " + holding.path +
                     ", entfernt; wird neu übergeben");
        } else {
            LogEvent(cutOff + "SMSD hält eine unvollständige Datei " + holding.path +
                     " (nicht zu entfernen: " + std::strerror(errno) + "); wird erneut übergeben, mögliches Duplikat");
        }
        return std::nullopt;
    case SmsdHolding::State::Missing:
        LogEvent(cutOff + "SMSD hält die Nachricht nicht; wird neu übergeben");
        return std::nullopt;
    case SmsdHolding::State::CannotTell:
        break;
    }
    LogEvent(cutOff + "wird erneut übergeben, mögliches Duplikat");
    return std::nullopt;
}

// Waits until no other gateway on this spool is handing a job over, and holds
// that lock (on the file HandOverLockName in "in-arbeit", open for writing as
// NFS needs for an exclusive lock) while it lives: a look into SMSD's folders
// after a cut-off hand-over then never meets another job's message on its
// way. An invalid descriptor where the lock cannot be had, or another
// hand-over (with its gammu-smsd-inject) takes too long.
FileDescriptor LockHandOvers(const SpoolFolders &folders) {
    FileDescriptor lock = OpenHandOverLock(folders);
    if (!lock)
        return lock;
    for (int waited = 0; waited <= HandOverLockWaitMs; waited += 100) {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return FileDescriptor();
        poll(nullptr, 0, 100);
    }
    return FileDescriptor();
}

// Back to "<stem>.SMS" in "in-arbeit", for a later try.
void Unmark(const SpoolFolders &folders, ClaimedJob &job) {
    const auto back = MoveToFreeName(folders.work.get(), job.name, folders.work.get(), job.stem, TakenExtension);
    if (back) {
        job.name = *back;
        job.handingOver = false;
    }
}

} // namespace

Outcome HandOverJob(const SpoolFolders &folders, ClaimedJob &job, const HandOverSettings &settings,
                    HandOverMemory &memory) {
    if (job.handedOver)
        return FileAgain(folders, job, job.stem, memory);
    if (const auto held = memory.heldByName.find(job.name); held != memory.heldByName.end())
        return FileAgain(folders, job, held->second, memory);

    const auto bytes = ReadOpenFile(job.file.get(), MaxJobBytes);
    if (!bytes) {
        const std::string why = std::string("nicht lesbar (") + std::strerror(errno) + ")";
        LogEvent(Label(job) + ": " + why + "; neuer Versuch später");
        return Outcome::TryLater(why);
    }
    const ParsedJob parsed = ParseJob(std::string_view(bytes->data(), bytes->size));
    if (!parsed.problem.empty())
        return Refuse(folders, job, parsed.problem, parsed.laidOut ? &parsed.job : nullptr, settings.logDir);

    const Job &values = parsed.job;
    SmsdMessage message;
    message.number = DialledNumber(values.recipient.bytes());
    message.utf8Text = Cp850ToUtf8(values.message.bytes());
    message.characters = values.message.size();
    message.unicode = !FitsGsm7(values.message.bytes());
    const SmsdExpected expected = Expected(message, values);
    const SmsdSetup setup = ReadSmsdSetup(settings.smsdrc);
    const FileDescriptor handOvers = LockHandOvers(folders);
    if (!handOvers) {
        const std::string why = "eine andere Übergabe an diesem Spool endet nicht";
        LogEvent(Label(job) + ": " + why + "; neuer Versuch später");
        return Outcome::TryLater(why);
    }

    if (job.handingOver) {
        if (auto id = HeldAfterCutOff(folders, job, setup, expected, values, settings, memory))
            return Outcome::HandedOver(std::move(*id));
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

    const Injection injection = InjectIntoSmsd(settings.smsdrc, message, {job.file.get(), handOvers.get()});
    const std::string coding = message.unicode ? "UCS-2" : "GSM 7-Bit";
    const std::string size = std::to_string(message.characters) + " Zeichen " + coding;
    const Outcome &injected = injection.outcome;

    if (injected.kind == Outcome::Kind::Refused)
        return Refuse(folders, job, injected.detail, &values, settings.logDir);
    if (injected.kind != Outcome::Kind::HandedOver) {
        // Cut off, SMSD may hold the message: it stays marked, and SMSD's
        // folders are looked at before it is handed over again.
        if (!injection.cutOff)
            Unmark(folders, job);
        const Outcome outcome = NotTaken(folders, job, parsed, injected.detail, settings);
        if (outcome.kind == Outcome::Kind::TryLater)
            LogEvent(Label(job) + ": SMSD nimmt den Auftrag nicht an (" + injected.detail + "); bleibt in " +
                     WorkFolder +
                     (injection.cutOff ? ", vor einem neuen Versuch wird bei SMSD nachgesehen" : ", neuer Versuch später"));
        return outcome;
    }

    const std::string &id = injected.detail;
    const SmsdHolding holding = Settled(setup, CheckInjected(setup, injection.location));
    if (holding.state == SmsdHolding::State::Broken || holding.state == SmsdHolding::State::Missing) {
        const bool queued = holding.path == injection.location;
        const std::string what = holding.state == SmsdHolding::State::Missing ? "die Datei fehlt"
                                 : queued && unlink(holding.path.c_str()) == 0
                                     ? "die Datei ist leer oder unvollständig, entfernt"
                                     : "die Datei ist leer oder unvollständig";
        const std::string why = "SMSD meldete ID " + id + ", hält die Nachricht aber nicht (" + what + ")";
        Unmark(folders, job);
        const Outcome outcome = NotTaken(folders, job, parsed, why, settings);
        if (outcome.kind == Outcome::Kind::TryLater)
            LogEvent(Label(job) + ": " + why + "; bleibt in " + WorkFolder + ", neuer Versuch später");
        return outcome;
    }

    const Filing filing = File(folders, job, job.stem + "_" + IdForFileName(id), memory);
    LogEvent(Label(job) + ": an SMSD übergeben, ID " + id + ", " + Who(values) + ", " + size + ", " + filing.where);
    LogToJobFile(job, values, settings.logDir,
                 job.stem + " an SMSD übergeben, ID " + id + ", " + Who(values) + ", " + size);
    RecordHandedOver(folders, job, values, id, setup);
    return injected;
}
