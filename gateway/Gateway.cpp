#include "gateway/Gateway.h"

#include "gateway/GatewayLog.h"
#include "gateway/HandOver.h"
#include "gateway/JobFates.h"
#include "gateway/JobClaim.h"
#include "gateway/Retention.h"
#include "gateway/StatusFiles.h"
#include "gateway/WaitingJobs.h"
#include "job/JobFormat.h"
#include "job/SendTime.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/StaleFiles.h"
#include "platform/files/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <utility>
#include <vector>

namespace {

// Seconds a job that is not (yet) in the job format is given to be completed by
// a desktop that writes it in place, before it counts as bad.
constexpr std::time_t SettleSeconds = 2;
// Seconds until SMSD is asked again for a job it did not take, doubled at each
// further failure of that job up to MaxRetrySeconds; the other jobs go on.
constexpr std::time_t RetrySeconds = 10;
constexpr std::time_t MaxRetrySeconds = 15 * 60;
// Jobs that SMSD did not take one after the other within one look, before the
// gateway takes SMSD itself for out of order and pauses every job for
// RetrySeconds.
constexpr int FailuresForSmsdPause = 3;
// Seconds until a job that another gateway held, or that was swapped or
// moved while it was taken, is looked at again; and one the gateway may not
// read or lock. Until then, reports of it start no look of its own: closing a
// job opened for writing to lock it (NFS) is such a report.
constexpr std::time_t BusyJobSeconds = 2;
constexpr std::time_t UnusableJobSeconds = 30;
constexpr std::time_t NetworkRescanSeconds = 5;
constexpr std::time_t LocalRescanSeconds = 60;
// How often finished jobs past their keeping time are looked for.
constexpr std::time_t CleanUpSeconds = 3600;
// How often SMSD's folders are looked at while a message SMSD holds has no
// known fate yet.
constexpr std::time_t FateSeconds = 1;
// And how often the inbox is looked at while a sent message waits for its
// delivery report.
constexpr std::time_t ReportSeconds = 5;
// How often the heartbeat is rewritten at most while nothing but the time of
// the look changes: far within the silence a desktop reports.
constexpr std::time_t HeartbeatSeconds = 30;
constexpr std::time_t Never = INT64_MAX;

// Every name in the spool that is made or changed: a look between two full
// rescans looks only at the names these report. A job that went is forgotten
// when it falls due, or at the next full rescan.
constexpr std::uint32_t WatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose changes made on other machines inotify does not report.
bool IsNetworkFileSystem(const std::string &path) {
    struct statfs fs {};
    if (statfs(path.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

// A job that SMSD did not take: when it is tried next, and how often it failed.
struct Retry {
    std::time_t next = 0;
    int failures = 0;
};

std::string ClockText(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

class Gateway {
public:
    explicit Gateway(const GatewayOptions &options) : options_(options) {
        settings_.smsdrc = options.smsdrc;
        settings_.logDir = options.logDir;
        settings_.giveUpSeconds = options.giveUpSeconds;
    }

    int Run();

private:
    // One look at the spool: takes over jobs left in "in-arbeit", hands over
    // every due job, notes when the next one falls due. A full look reads the
    // whole spool; between two, a look takes only the names inotify reported,
    // the jobs that fell due and those to be looked at again.
    void Look();
    void ListSpool(const SpoolFolders &folders, std::vector<std::pair<struct stat, std::string>> &jobs);
    void ListChanged(const SpoolFolders &folders, std::vector<std::pair<struct stat, std::string>> &jobs);
    bool FullLookDue() const;
    void TakeEvents();
    void TakeOverLeftJobs(const SpoolFolders &folders);
    void HandleSpoolJob(const SpoolFolders &folders, const std::string &name, const struct stat &seen);
    void HandOver(const SpoolFolders &folders, ClaimedJob job);
    void TellOnce(const std::string &key, const struct stat &seen, const std::string &line);
    void RecordWaiting(const SpoolFolders &folders, const std::string &name, const struct stat &seen, const Job &job,
                       std::time_t due);
    void SetAside(const std::string &name, const struct stat &seen, std::time_t seconds, const std::string &line);
    // Forgets that `name` waits for a moment of its own.
    void ForgetJob(const std::string &name) {
        waiting_.Forget(name);
        deferred_.Forget(name);
    }
    // What bears a job's name but is no file stays in the spool, said once.
    void TellNotAFile(const std::string &name, const struct stat &seen);
    void ForgetToldExcept(const std::set<std::string> &present);
    void CleanUp(const SpoolFolders &folders);
    void FollowFates(const SpoolFolders &folders);
    bool StopRequested();
    void Watch();
    std::time_t RescanSeconds() const;

    GatewayOptions options_;
    HandOverSettings settings_;
    HandOverMemory memory_;
    FileDescriptor signals_;
    FileDescriptor inotify_;
    bool stop_ = false;
    bool spoolMissing_ = false;     // the spool or one of its folders cannot be used
    std::string spoolProblem_;     // why, as the log said it
    bool jobsLeft_ = false;
    std::time_t now_ = 0;
    std::time_t nextWake_ = Never;
    std::time_t settleUntil_ = 0;
    std::time_t smsdPausedUntil_ = 0;
    WaitingJobs waiting_;
    // Jobs not to be looked at again before a moment of their own, as long as
    // their file stays the same (see BusyJobSeconds).
    WaitingJobs deferred_;
    // Names inotify reported since the last look, and jobs to be looked at
    // again (still being written, or held back by SMSD's pause).
    std::set<std::string> changed_;
    std::set<std::string> again_;
    bool fullLookWanted_ = false; // inotify lost events, or the spool itself went
    std::time_t nextFullLook_ = 0;
    // Jobs in "in-arbeit" waiting for their next try, by stem.
    std::map<std::string, Retry> retries_;
    // What the log has said of jobs it cannot use (not readable, not
    // lockable, not a file), by name, with the version of the file it said
    // it of: each is said once, and again when the file changes.
    std::map<std::string, FileIdentity> told_;
    int failuresInRow_ = 0;
    std::time_t nextCleanUp_ = 0;
    JobFates fates_;
    bool fatesResumed_ = false;
    // Whether SMSD took the last message given to it, for the heartbeat.
    std::string smsdTook_ = "unbekannt";
    std::string heartbeatProblem_; // said once for each new reason
    std::string heartbeatBytes_;   // the last heartbeat written, its moment left out
    std::time_t heartbeatWritten_ = 0;
};

void Gateway::TellOnce(const std::string &key, const struct stat &seen, const std::string &line) {
    const auto told = told_.find(key);
    if (told != told_.end() && told->second == IdentityOf(seen))
        return;
    LogEvent(line);
    told_[key] = IdentityOf(seen);
}

void Gateway::TellNotAFile(const std::string &name, const struct stat &seen) {
    TellOnce(name, seen,
             name + ": keine gewöhnliche Datei (" + (S_ISLNK(seen.st_mode) ? "symbolischer Verweis" : "Sonderdatei") +
                 "); bleibt im Spool, wird nicht gesendet");
}

void Gateway::ForgetToldExcept(const std::set<std::string> &present) {
    for (auto it = told_.begin(); it != told_.end();)
        it = present.count(it->first) ? std::next(it) : told_.erase(it);
}

// The spool's own clock, by which a desktop's reservations are dated (on a
// network mount the server's): the time the hand-over's lock file gets when
// touched now.
std::time_t SpoolClock(const SpoolFolders &folders, std::time_t fallback) {
    const FileDescriptor mark = OpenHandOverLock(folders);
    struct stat info {};
    if (!mark || futimens(mark.get(), nullptr) != 0 || fstat(mark.get(), &info) != 0)
        return fallback;
    return info.st_mtime;
}

void Gateway::CleanUp(const SpoolFolders &folders) {
    nextCleanUp_ = now_ + CleanUpSeconds;
    // Reservations of job names that desktops killed in the middle of a send
    // left behind; a desktop removes them only when it starts again.
    if (const int claims = RemoveStaleClaims(options_.spoolDir, SpoolClock(folders, now_)))
        LogEvent(std::to_string(claims) + (claims == 1 ? " verwaiste Reservierung" : " verwaiste Reservierungen") +
                 " eines Auftragsnamens im Spool entfernt");
    if (options_.keepDays == 0)
        return;
    const std::time_t before = now_ - static_cast<std::time_t>(options_.keepDays) * 24 * 3600;
    for (const auto &[fd, name] : {std::pair{folders.done.get(), DoneFolder}, {folders.failed.get(), FailedFolder}})
        if (const int removed = RemoveFilesOlderThan(fd, before))
            LogEvent(std::to_string(removed) + (removed == 1 ? " Auftrag" : " Aufträge") + " aus " + name +
                     " entfernt, älter als " + std::to_string(options_.keepDays) + " Tage");
    // The status records go with their jobs; the heartbeat is rewritten at
    // every look and so never that old.
    if (const int removed = RemoveFilesOlderThan(folders.status.get(), before))
        LogEvent(std::to_string(removed) + (removed == 1 ? " Statusdatei" : " Statusdateien") + " aus " +
                 StatusFolder + " entfernt, älter als " + std::to_string(options_.keepDays) + " Tage");
}

bool Gateway::StopRequested() {
    if (stop_)
        return true;
    pollfd pfd{signals_.get(), POLLIN, 0};
    if (poll(&pfd, 1, 0) > 0)
        stop_ = true;
    return stop_;
}

std::time_t Gateway::RescanSeconds() const {
    if (options_.rescanSeconds > 0)
        return options_.rescanSeconds;
    return spoolMissing_ || IsNetworkFileSystem(options_.spoolDir) ? NetworkRescanSeconds : LocalRescanSeconds;
}

// Adds the watch anew at every look: for the same directory that changes
// nothing, and a spool directory that vanished and came back is watched again.
void Gateway::Watch() {
    if (inotify_)
        inotify_add_watch(inotify_.get(), options_.spoolDir.c_str(), WatchMask);
}

// The queue's rules: a job handed over or refused is done with; one to be
// tried again later waits on its own, longer after each failure, while the
// others go on. Only when several jobs in a row fail does SMSD get a pause.
void Gateway::HandOver(const SpoolFolders &folders, ClaimedJob job) {
    const std::string stem = job.stem;
    const Outcome outcome = HandOverJob(folders, job, settings_, memory_);
    switch (outcome.kind) {
    case Outcome::Kind::HandedOver:
        retries_.erase(stem);
        failuresInRow_ = 0;
        smsdTook_ = "ja";
        fates_.Track(folders.status.get(), SpoolNameOf(stem));
        // Held by SMSD, but not yet moved into "erledigt": the move is left.
        if (!memory_.moveFailureLogged.empty() || !memory_.heldByName.empty())
            jobsLeft_ = true;
        break;
    case Outcome::Kind::Refused:
        retries_.erase(stem);
        failuresInRow_ = 0;
        break;
    case Outcome::Kind::TryLater: {
        smsdTook_ = "nein";
        const std::time_t now = std::time(nullptr);
        Retry &retry = retries_[stem];
        retry.next = now + std::min(RetrySeconds << std::min(retry.failures, 10), MaxRetrySeconds);
        ++retry.failures;
        nextWake_ = std::min(nextWake_, retry.next);
        jobsLeft_ = true;
        // A run with --once tries each job once anyway; a pause would only
        // keep the newer jobs back until the next run meets the same ones.
        if (++failuresInRow_ >= FailuresForSmsdPause && !options_.once) {
            smsdPausedUntil_ = now + RetrySeconds;
            nextWake_ = std::min(nextWake_, smsdPausedUntil_);
        }
        break;
    }
    }
}

void Gateway::TakeOverLeftJobs(const SpoolFolders &folders) {
    std::vector<std::string> names = DirectoryNames(folders.work.get());
    std::sort(names.begin(), names.end());
    // Jobs another gateway finished are forgotten.
    std::set<std::string> stems;
    for (const std::string &name : names)
        if (const auto stem = LeftJobStem(name))
            stems.insert(*stem);
    for (auto it = retries_.begin(); it != retries_.end();)
        it = stems.count(it->first) ? std::next(it) : retries_.erase(it);

    for (const std::string &name : names) {
        const auto stem = LeftJobStem(name);
        if (!stem)
            continue;
        const auto retry = retries_.find(*stem);
        if (retry != retries_.end() && retry->second.next > now_) {
            nextWake_ = std::min(nextWake_, retry->second.next);
            jobsLeft_ = true;
            continue;
        }
        if (StopRequested() || now_ < smsdPausedUntil_)
            break;
        std::string problem;
        if (auto job = TakeLeftJob(folders, name, problem)) {
            HandOver(folders, std::move(*job));
        } else if (!problem.empty()) {
            struct stat seen {};
            fstatat(folders.work.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW);
            TellOnce(std::string(WorkFolder) + "/" + name, seen,
                     std::string(WorkFolder) + "/" + name + ": " + problem + "; bleibt liegen");
            jobsLeft_ = true;
        }
    }
}

// The record of a job that waits in the spool for its time, for its writer
// to read: the moment it is due.
void Gateway::RecordWaiting(const SpoolFolders &folders, const std::string &name, const struct stat &seen,
                            const Job &job, std::time_t due) {
    RecordJobStatus(folders.status.get(), StatusOfJob(name, JobState::Waiting, due, job, seen.st_uid), name);
}

// A job the gateway cannot use now is said once and left where it is, to be
// looked at again after `seconds`.
void Gateway::SetAside(const std::string &name, const struct stat &seen, std::time_t seconds,
                       const std::string &line) {
    if (!line.empty()) {
        TellOnce(name, seen, line);
        jobsLeft_ = true;
    }
    deferred_.Wait(name, seen, now_ + seconds);
}

void Gateway::HandleSpoolJob(const SpoolFolders &folders, const std::string &name, const struct stat &seen) {
    if (waiting_.WaitsBeyond(name, seen, now_) || deferred_.WaitsBeyond(name, seen, now_))
        return;
    // From here on it is judged anew; one that still waits is noted again.
    ForgetJob(name);
    // A job the gateway may not read (written with a umask that left it no
    // right, where the spool gives none) is said once and left where it is.
    // One that is gone was taken by another gateway.
    FileDescriptor file(openat(folders.spool.get(), name.c_str(), O_RDONLY | JobOpenFlags));
    if (!file) {
        if (errno != ENOENT && errno != ESTALE)
            SetAside(name, seen, UnusableJobSeconds,
                     name + ": für das Gateway nicht lesbar (" + std::strerror(errno) + "); bleibt im Spool");
        return;
    }
    struct stat opened {};
    if (fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != seen.st_ino) {
        again_.insert(name);
        return;
    }
    const auto bytes = ReadOpenFile(file.get(), MaxJobBytes);
    if (!bytes) {
        SetAside(name, seen, UnusableJobSeconds,
                 name + ": nicht zu lesen (" + std::strerror(errno) + "); bleibt im Spool");
        return;
    }
    struct stat after {};
    if (fstat(file.get(), &after) != 0)
        return;
    // A job that changed while it was read is still being written. One past
    // the bound is read only in part, which is no change: it is refused once
    // it has settled.
    const bool partRead = bytes->size > MaxJobBytes;
    const bool changed = after.st_size != opened.st_size || after.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
                         after.st_mtim.tv_nsec != opened.st_mtim.tv_nsec ||
                         (!partRead && bytes->size != static_cast<std::size_t>(after.st_size));
    const ParsedJob parsed = ParseJob(std::string_view(bytes->data(), bytes->size));
    const bool young = now_ - after.st_mtim.tv_sec < SettleSeconds;
    if (changed || (!parsed.problem.empty() && young)) {
        settleUntil_ = std::max(settleUntil_, now_ + SettleSeconds);
        nextWake_ = std::min(nextWake_, now_ + SettleSeconds);
        again_.insert(name);
        return;
    }
    const std::time_t due = parsed.problem.empty() ? DueTime(after.st_mtim.tv_sec, parsed.sendFrom, now_) : now_;
    if (due > now_) {
        LogEvent(name + ": wartet bis " + ClockText(due));
        waiting_.Wait(name, after, due);
        RecordWaiting(folders, name, after, parsed.job, due);
        return;
    }
    if (now_ < smsdPausedUntil_) {
        jobsLeft_ = true;
        again_.insert(name);
        return;
    }
    // Not taken: another gateway holds it, or it was moved or swapped in the
    // meantime (a job moved into "in-arbeit" is taken from there at the next
    // look); or it cannot be locked at all.
    std::string problem;
    if (auto job = ClaimSpoolJob(folders, name, std::move(file), after, problem))
        HandOver(folders, std::move(*job));
    else
        SetAside(name, after, problem.empty() ? BusyJobSeconds : UnusableJobSeconds,
                 problem.empty() ? std::string() : name + ": " + problem);
}

void Gateway::Look() {
    now_ = std::time(nullptr);
    nextWake_ = Never;
    failuresInRow_ = 0;
    Watch();
    std::string problem;
    const auto folders = OpenSpoolFolders(options_.spoolDir, problem);
    if (!folders) {
        // Said once for each new reason, however often the gateway looks.
        if (problem != spoolProblem_)
            LogEvent(problem + "; es wird nichts übergeben");
        spoolProblem_ = problem;
        spoolMissing_ = true;
        // Once it can be used again, the whole spool is read anew.
        fullLookWanted_ = true;
        nextFullLook_ = now_ + RescanSeconds();
        return;
    }
    if (spoolMissing_)
        LogEvent("Spoolverzeichnis " + options_.spoolDir + " ist wieder da und nutzbar");
    spoolMissing_ = false;
    spoolProblem_.clear();

    if (now_ >= nextCleanUp_)
        CleanUp(*folders);
    TakeOverLeftJobs(*folders);

    std::vector<std::pair<struct stat, std::string>> jobs;
    if (FullLookDue())
        ListSpool(*folders, jobs);
    else
        ListChanged(*folders, jobs);
    // Oldest first, by the time each job was written.
    std::sort(jobs.begin(), jobs.end(), [](const auto &a, const auto &b) {
        return std::make_pair(a.first.st_mtim.tv_sec, a.first.st_mtim.tv_nsec) <
               std::make_pair(b.first.st_mtim.tv_sec, b.first.st_mtim.tv_nsec);
    });
    for (const auto &[seen, name] : jobs) {
        if (StopRequested())
            return;
        now_ = std::time(nullptr);
        HandleSpoolJob(*folders, name, seen);
    }
    FollowFates(*folders);
    nextWake_ = std::min({nextWake_, waiting_.NextDue(Never), deferred_.NextDue(Never)});
    if (jobsLeft_ && smsdPausedUntil_ > now_)
        nextWake_ = std::min(nextWake_, smsdPausedUntil_);
    if (fates_.Following())
        nextWake_ = std::min(nextWake_, now_ + (fates_.InQueue() ? FateSeconds : ReportSeconds));
}

// What became of the messages SMSD holds, and the heartbeat that tells the
// desktops this gateway is looking.
void Gateway::FollowFates(const SpoolFolders &folders) {
    if (!fatesResumed_)
        fates_.Resume(folders.status.get());
    fatesResumed_ = true;
    // Under the hand-over lock, so that of two gateways on one spool only one
    // records a change; the other looks again a moment later.
    const FileDescriptor lock = OpenHandOverLock(folders);
    if (lock && flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
        fates_.Look(folders.status.get(), ReadSmsdSetup(options_.smsdrc), settings_.logDir,
                    options_.reportWaitSeconds);
    Heartbeat heartbeat;
    heartbeat.waiting = static_cast<long>(waiting_.Count() + retries_.size());
    heartbeat.nextDue = waiting_.NextDue(Never);
    for (const auto &[stem, retry] : retries_)
        heartbeat.nextDue = std::min(heartbeat.nextDue, retry.next);
    heartbeat.smsd = smsdTook_;
    // A gateway that looks every second while it follows a message writes
    // the heartbeat only as often as a desktop needs it, or when more than
    // the moment changed.
    heartbeat.lastLook = 0;
    if (heartbeatBytes_ == HeartbeatBytes(heartbeat) && now_ < heartbeatWritten_ + HeartbeatSeconds)
        return;
    heartbeatBytes_ = HeartbeatBytes(heartbeat);
    heartbeatWritten_ = now_;
    heartbeat.lastLook = now_;
    const std::string refused = WriteHeartbeat(folders.status.get(), heartbeat);
    if (refused != heartbeatProblem_ && !refused.empty())
        LogEvent(std::string("Lebenszeichen ") + StatusFolder + "/" + HeartbeatName + " nicht zu schreiben: " +
                 refused);
    heartbeatProblem_ = refused;
}

bool Gateway::FullLookDue() const {
    return options_.once || !inotify_ || fullLookWanted_ || now_ >= nextFullLook_;
}

// Every job in the spool; what is gone is forgotten.
void Gateway::ListSpool(const SpoolFolders &folders, std::vector<std::pair<struct stat, std::string>> &jobs) {
    nextFullLook_ = now_ + RescanSeconds();
    fullLookWanted_ = false;
    changed_.clear();
    again_.clear();
    std::set<std::string> present;
    for (const std::string &name : DirectoryNames(folders.work.get()))
        present.insert(std::string(WorkFolder) + "/" + name);
    for (std::string &name : DirectoryNames(folders.spool.get())) {
        struct stat seen {};
        if (!IsJobName(name) || fstatat(folders.spool.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        present.insert(name);
        if (S_ISREG(seen.st_mode))
            jobs.emplace_back(seen, std::move(name));
        else
            TellNotAFile(name, seen);
    }
    waiting_.ForgetExcept(present);
    deferred_.ForgetExcept(present);
    ForgetToldExcept(present);
}

// The names inotify reported, the jobs now due and those to be looked at
// again: a look costs in proportion to what changed, not to the spool.
void Gateway::ListChanged(const SpoolFolders &folders, std::vector<std::pair<struct stat, std::string>> &jobs) {
    std::set<std::string> names;
    names.swap(changed_);
    names.insert(again_.begin(), again_.end());
    again_.clear();
    for (std::string &name : waiting_.DueAt(now_))
        names.insert(std::move(name));
    for (std::string &name : deferred_.DueAt(now_))
        names.insert(std::move(name));
    for (const std::string &name : names) {
        if (!IsJobName(name))
            continue;
        struct stat seen {};
        if (fstatat(folders.spool.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            ForgetJob(name);
            told_.erase(name);
        } else if (S_ISREG(seen.st_mode)) {
            jobs.emplace_back(seen, name);
        } else {
            ForgetJob(name);
            TellNotAFile(name, seen);
        }
    }
}

// Takes the names of what changed in the spool from inotify's reports; one
// look answers all of them.
void Gateway::TakeEvents() {
    alignas(inotify_event) char events[16 * 1024];
    ssize_t got = 0;
    while ((got = read(inotify_.get(), events, sizeof events)) > 0) {
        for (const char *at = events; at < events + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if ((event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0)
                fullLookWanted_ = true;
            else if (event->len > 0)
                changed_.insert(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
}

int Gateway::Run() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signals_ = FileDescriptor(signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    inotify_ = FileDescriptor(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!inotify_)
        LogEvent(std::string("inotify nicht verfügbar (") + std::strerror(errno) + "); nur regelmäßiges Nachsehen");

    if (options_.once) {
        // Also waits out jobs that are still being written, so that one run
        // leaves none of them half-judged.
        do {
            Look();
            if (spoolMissing_)
                return ExitSpoolUnusable;
            const std::time_t wait = settleUntil_ - std::time(nullptr);
            if (wait > 0 && !StopRequested())
                poll(nullptr, 0, static_cast<int>(wait * 1000));
        } while (!StopRequested() && settleUntil_ > now_);
        return jobsLeft_ ? ExitJobsLeft : ExitDone;
    }

    LogEvent("quirlpost-gateway beobachtet " + options_.spoolDir + ", übergibt mit " + options_.smsdrc);
    while (!StopRequested()) {
        jobsLeft_ = false;
        Look();
        if (StopRequested())
            break;
        const std::time_t now = std::time(nullptr);
        const std::time_t wake = std::min(nextWake_, nextFullLook_);
        const int timeoutMs = static_cast<int>(std::max<std::time_t>(wake - now, 0) * 1000);
        pollfd fds[2] = {{signals_.get(), POLLIN, 0}, {inotify_ ? inotify_.get() : -1, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN))
            TakeEvents();
    }
    LogEvent("quirlpost-gateway beendet");
    return ExitDone;
}

} // namespace

int RunGateway(const GatewayOptions &options) {
    return Gateway(options).Run();
}
