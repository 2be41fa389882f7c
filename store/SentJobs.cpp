/*
 * Follows written jobs by polling small files in the spool's status folder. Add puts a job on the
 * list, and Look reads the records of the open ones, turns changed states into notices and then
 * checks the heartbeat. GatewaySilentFor reads no file: it measures from what Look last stored, so
 * its answer is only as fresh as the regular calls of Look.
 */
#include "store/SentJobs.h"

#include "platform/files/HostPath.h"
#include "platform/files/TextFile.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

std::string StatusPath(const ShortString &spoolPath, const std::string &name) {
    std::string path = HostPath(spoolPath);
    // An empty path gets no slash, which would make it point at the root directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + StatusFolder + "/" + name;
}

std::optional<std::string> ReadRecordFile(const std::string &path) {
    const auto bytes = ReadFileRaw(path, MaxStatusBytes);
    // More bytes than the bound mean a file that is too large; it counts as unreadable rather than
    // being parsed in part.
    if (!bytes || bytes->size > MaxStatusBytes)
        return std::nullopt;
    return std::string(bytes->data(), bytes->size);
}

// The name in an address-book line "number name", or the number where no
// name follows it.
ShortString WhoIn(const ShortString &chosen) {
    // "123 Anna Berg" gives "Anna Berg"; "123", with or without blanks behind it, gives "123".
    const std::string &line = chosen.bytes();
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return chosen;
    const std::size_t name = line.find_first_not_of(' ', blank);
    return name == std::string::npos ? ShortString(line.substr(0, blank)) : ShortString(line.substr(name));
}

} // namespace

void SentJobs::Add(const ShortString &spoolPath, const ShortString &jobName, const ShortString &chosen) {
    // Finished jobs go first, so that an open one is given up only when open jobs alone reach the
    // limit. New jobs join at the end, which keeps the oldest in front.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const Followed &job) { return !IsOpen(job); }),
                jobs_.end());
    if (jobs_.size() >= MaxFollowed)
        jobs_.erase(jobs_.begin());
    jobs_.push_back(Followed{StatusPath(spoolPath, jobName.bytes()), WhoIn(chosen), std::nullopt, false});
    heartbeatPath_ = StatusPath(spoolPath, HeartbeatName);
}

bool SentJobs::Open() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [](const Followed &job) { return IsOpen(job); });
}

std::vector<FateNotice> SentJobs::Look(Clock::time_point now) {
    std::vector<FateNotice> notices;
    for (Followed &job : jobs_) {
        if (!IsOpen(job))
            continue;
        const auto bytes = ReadRecordFile(job.recordPath);
        const auto status = bytes ? ParseJobStatus(*bytes) : std::nullopt;
        // A record that is absent or cannot be parsed leaves the job as it was, and the next look
        // tries again. An unchanged state is passed over, so it is not announced twice.
        if (!status || (job.known && *job.known == status->state))
            continue;
        // Both values feed IsOpen: once they make the state final, later looks skip this job and
        // the next Add drops it.
        job.known = status->state;
        job.reportAwaited = status->reportAwaited;
        // Waiting and handed over are what "Sendeauftrag erstellt" (and the
        // send time shown before) promised already.
        if (status->state != JobState::Waiting && status->state != JobState::HandedOver)
            notices.push_back(FateNotice{job.who, status->state, status->when, ShortString(status->reason)});
    }
    LookAtHeartbeat(heartbeatPath_, now);
    return notices;
}

void SentJobs::LookAtHeartbeat(const std::string &path, Clock::time_point now) {
    if (path.empty())
        return;
    const auto bytes = ReadRecordFile(path);
    if (!bytes || !ParseHeartbeat(*bytes))
        return;
    // The content is compared as bytes and timed by this desktop's steady clock, so the gateway's
    // clock need not agree. Content first seen at second 10 and still the same at second 70 gives
    // 60 seconds of silence. A failed read returns above and leaves the start time alone, so the
    // silence goes on growing.
    if (!heartbeat_ || *heartbeat_ != *bytes) {
        heartbeat_ = *bytes;
        heartbeatSince_ = now;
    }
}

std::optional<SentJobs::Clock::duration> SentJobs::GatewaySilentFor(Clock::time_point now) const {
    if (!heartbeat_ || !Open())
        return std::nullopt;
    return now - heartbeatSince_;
}

bool HasStatusRecord(const ShortString &spoolPath, const ShortString &jobName) {
    struct stat info {};
    // lstat also finds a link that leads nowhere, so such a name counts as taken too.
    return lstat(StatusPath(spoolPath, jobName.bytes()).c_str(), &info) == 0;
}
