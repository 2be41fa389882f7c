#include "gateway/Gateway.h"

#include "gateway/GatewayLog.h"
#include "gateway/HandOver.h"
#include "gateway/JobClaim.h"
#include "gateway/Retention.h"
#include "job/SendTime.h"
#include "platform/files/FileIdentity.h"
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
constexpr std::time_t NetworkRescanSeconds = 5;
constexpr std::time_t LocalRescanSeconds = 60;
// How often finished jobs past their keeping time are looked for.
constexpr std::time_t CleanUpSeconds = 3600;
constexpr std::time_t Never = INT64_MAX;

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

// What is known of a job that waits for its send time, so that it is not read
// again at every look as long as its file stays the same.
struct WaitingJob {
    FileIdentity file;
    std::time_t due = 0;
};

bool SameVersion(const WaitingJob &known, const struct stat &now) { return known.file == IdentityOf(now); }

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
    // every due job, notes when the next one falls due.
    void Look();
    void TakeOverLeftJobs(const SpoolFolders &folders);
    void HandleSpoolJob(const SpoolFolders &folders, const std::string &name, const struct stat &seen);
    void HandOver(const SpoolFolders &folders, ClaimedJob job);
    void TellOnce(const std::string &key, const struct stat &seen, const std::string &line);
    void ForgetToldExcept(const std::set<std::string> &present);
    void CleanUp(const SpoolFolders &folders);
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
    std::map<std::string, WaitingJob> waiting_;
    // Jobs in "in-arbeit" waiting for their next try, by stem.
    std::map<std::string, Retry> retries_;
    // What the log has said of jobs it cannot use (not readable, not
    // lockable, not a file), by name, with the version of the file it said
    // it of: each is said once, and again when the file changes.
    std::map<std::string, FileIdentity> told_;
    int failuresInRow_ = 0;
    std::time_t nextCleanUp_ = 0;
};

void Gateway::TellOnce(const std::string &key, const struct stat &seen, const std::string &line) {
    const auto told = told_.find(key);
    if (told != told_.end() && told->second == IdentityOf(seen))
        return;
    LogEvent(line);
    told_[key] = IdentityOf(seen);
}

void Gateway::ForgetToldExcept(const std::set<std::string> &present) {
    for (auto it = told_.begin(); it != told_.end();)
        it = present.count(it->first) ? std::next(it) : told_.erase(it);
}

void Gateway::CleanUp(const SpoolFolders &folders) {
    nextCleanUp_ = now_ + CleanUpSeconds;
    if (options_.keepDays == 0)
        return;
    const std::time_t before = now_ - static_cast<std::time_t>(options_.keepDays) * 24 * 3600;
    for (const auto &[fd, name] : {std::pair{folders.done.get(), DoneFolder}, {folders.failed.get(), FailedFolder}})
        if (const int removed = RemoveFilesOlderThan(fd, before))
            LogEvent(std::to_string(removed) + (removed == 1 ? " Auftrag" : " Aufträge") + " aus " + name +
                     " entfernt, älter als " + std::to_string(options_.keepDays) + " Tage");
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
        // Held by SMSD, but not yet moved into "erledigt": the move is left.
        if (!memory_.moveFailureLogged.empty() || !memory_.heldByName.empty())
            jobsLeft_ = true;
        break;
    case Outcome::Kind::Refused:
        retries_.erase(stem);
        failuresInRow_ = 0;
        break;
    case Outcome::Kind::TryLater: {
        const std::time_t now = std::time(nullptr);
        Retry &retry = retries_[stem];
        retry.next = now + std::min(RetrySeconds << std::min(retry.failures, 10), MaxRetrySeconds);
        ++retry.failures;
        jobsLeft_ = true;
        // A run with --once tries each job once anyway; a pause would only
        // keep the newer jobs back until the next run meets the same ones.
        if (++failuresInRow_ >= FailuresForSmsdPause && !options_.once)
            smsdPausedUntil_ = now + RetrySeconds;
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

void Gateway::HandleSpoolJob(const SpoolFolders &folders, const std::string &name, const struct stat &seen) {
    const auto known = waiting_.find(name);
    if (known != waiting_.end() && SameVersion(known->second, seen) && known->second.due > now_) {
        nextWake_ = std::min(nextWake_, known->second.due);
        return;
    }
    // A job the gateway may not read (written with a umask that left it no
    // right, where the spool gives none) is said once and left where it is.
    FileDescriptor file(openat(folders.spool.get(), name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) {
        TellOnce(name, seen, name + ": für das Gateway nicht lesbar (" + std::strerror(errno) + "); bleibt im Spool");
        jobsLeft_ = true;
        return;
    }
    struct stat opened {};
    if (fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != seen.st_ino)
        return;
    const auto bytes = ReadOpenFile(file.get(), MaxJobBytes);
    if (!bytes) {
        TellOnce(name, seen, name + ": nicht zu lesen (" + std::strerror(errno) + "); bleibt im Spool");
        jobsLeft_ = true;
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
        return;
    }
    const std::time_t due = parsed.problem.empty() ? DueTime(after.st_mtim.tv_sec, parsed.sendFrom, now_) : now_;
    if (due > now_) {
        if (known == waiting_.end() || !SameVersion(known->second, after))
            LogEvent(name + ": wartet bis " + ClockText(due));
        waiting_[name] = WaitingJob{IdentityOf(after), due};
        nextWake_ = std::min(nextWake_, due);
        return;
    }
    waiting_.erase(name);
    if (now_ < smsdPausedUntil_) {
        jobsLeft_ = true;
        return;
    }
    std::string problem;
    if (auto job = ClaimSpoolJob(folders, name, std::move(file), after, problem))
        HandOver(folders, std::move(*job));
    else if (!problem.empty()) {
        TellOnce(name, after, name + ": " + problem);
        jobsLeft_ = true;
    }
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
        return;
    }
    if (spoolMissing_)
        LogEvent("Spoolverzeichnis " + options_.spoolDir + " ist wieder da und nutzbar");
    spoolMissing_ = false;
    spoolProblem_.clear();

    if (now_ >= nextCleanUp_)
        CleanUp(*folders);
    TakeOverLeftJobs(*folders);

    // Oldest first, by the time each job was written. What bears a job's name
    // but is no file stays in the spool; the log says so once.
    std::vector<std::pair<struct stat, std::string>> jobs;
    std::set<std::string> present;
    for (const std::string &name : DirectoryNames(folders->work.get()))
        present.insert(std::string(WorkFolder) + "/" + name);
    for (std::string &name : DirectoryNames(folders->spool.get())) {
        struct stat seen {};
        if (!IsJobName(name) || fstatat(folders->spool.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        present.insert(name);
        if (S_ISREG(seen.st_mode))
            jobs.emplace_back(seen, std::move(name));
        else
            TellOnce(name, seen,
                     name + ": keine gewöhnliche Datei (" + (S_ISLNK(seen.st_mode) ? "symbolischer Verweis" : "Sonderdatei") +
                         "); bleibt im Spool, wird nicht gesendet");
    }
    std::sort(jobs.begin(), jobs.end(), [](const auto &a, const auto &b) {
        return std::make_pair(a.first.st_mtim.tv_sec, a.first.st_mtim.tv_nsec) <
               std::make_pair(b.first.st_mtim.tv_sec, b.first.st_mtim.tv_nsec);
    });
    // Jobs no longer in the spool are forgotten; a look costs in proportion
    // to the jobs there, not to their square.
    for (auto it = waiting_.begin(); it != waiting_.end();)
        it = present.count(it->first) ? std::next(it) : waiting_.erase(it);
    ForgetToldExcept(present);
    for (const auto &[seen, name] : jobs) {
        if (StopRequested())
            return;
        now_ = std::time(nullptr);
        HandleSpoolJob(*folders, name, seen);
    }
    if (jobsLeft_ && smsdPausedUntil_ > now_)
        nextWake_ = std::min(nextWake_, smsdPausedUntil_);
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
        const std::time_t wake = std::min(nextWake_, now + RescanSeconds());
        const int timeoutMs = static_cast<int>(std::max<std::time_t>(wake - now, 0) * 1000);
        pollfd fds[2] = {{signals_.get(), POLLIN, 0}, {inotify_ ? inotify_.get() : -1, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
            // One look answers every change reported so far.
            char events[16 * 1024];
            while (read(inotify_.get(), events, sizeof events) > 0) {
            }
        }
    }
    LogEvent("quirlpost-gateway beendet");
    return ExitDone;
}

} // namespace

int RunGateway(const GatewayOptions &options) {
    return Gateway(options).Run();
}
