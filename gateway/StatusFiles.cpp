/*
 * Writes and reads the records in the status folder. Job records and the heartbeat both go through
 * WriteByRename, which differs for them only in the step that sets who may read the file.
 * StatusOfJob builds a record, RecordJobStatus writes it and logs a failure instead of returning
 * it, and ReadJobStatus reads one back by name.
 */
#include "gateway/StatusFiles.h"

#include "gateway/GatewayLog.h"
#include "gateway/JobClaim.h"
#include "gateway/ReadAccess.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/TextFile.h"
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes `bytes` as `name` by way of a temporary ".<name>.neu"; `allow` sets
// who may read it before it gets its name.
template <typename Allow>
std::string WriteByRename(int dir, const std::string &name, const std::string &bytes, Allow allow) {
    const std::string temporary = "." + name + ".neu";
    // A temporary left by an interrupted run would make O_EXCL fail below, so it goes first.
    unlinkat(dir, temporary.c_str(), 0);
    FileDescriptor file(openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | JobOpenFlags, 0600));
    if (!file)
        return std::strerror(errno);
    // The rights are settled while the file is still empty; if that fails, no byte of the record
    // is written.
    std::string problem = allow(file.get());
    if (problem.empty() && !WriteAll(file.get(), bytes))
        problem = std::strerror(errno);
    if (problem.empty() && renameat(dir, temporary.c_str(), dir, name.c_str()) != 0)
        problem = std::strerror(errno);
    // On failure the record already standing under `name` stays as it was; only the temporary is
    // removed.
    if (!problem.empty())
        unlinkat(dir, temporary.c_str(), 0);
    return problem;
}

} // namespace

std::string WriteJobStatus(int statusDir, const JobStatus &status, uid_t reader) {
    // The file is created with mode 0600, so its owner can read it without a further grant.
    return WriteByRename(statusDir, status.job, JobStatusBytes(status), [reader](int fd) {
        return reader == geteuid() ? std::string() : GrantReadOnlyTo(fd, reader, false);
    });
}

JobStatus StatusOfJob(const std::string &name, JobState state, std::time_t when, const Job &job, uid_t writer) {
    JobStatus status;
    status.job = name;
    status.state = state;
    status.when = when;
    // The number is kept without its separators: "0171-23.45" is recorded as "01712345".
    status.number = DialledNumber(job.recipient.bytes());
    status.uid = static_cast<long>(writer);
    status.logFile = job.logFile.bytes();
    return status;
}

void RecordJobStatus(int statusDir, const JobStatus &status, const std::string &label) {
    const std::string refused = WriteJobStatus(statusDir, status, static_cast<uid_t>(status.uid));
    if (!refused.empty())
        LogEvent(label + ": Statusdatei " + StatusFolder + "/" + status.job + " nicht zu schreiben: " + refused);
}

std::optional<JobStatus> ReadJobStatus(int statusDir, const std::string &name) {
    const FileDescriptor file(openat(statusDir, name.c_str(), O_RDONLY | JobOpenFlags));
    if (!file)
        return std::nullopt;
    const auto bytes = ReadOpenFile(file.get(), MaxStatusBytes);
    // A record over the limit is refused whole, not parsed from its first bytes.
    if (!bytes || bytes->size > MaxStatusBytes)
        return std::nullopt;
    return ParseJobStatus(std::string_view(bytes->data(), bytes->size));
}

std::string WriteHeartbeat(int statusDir, const Heartbeat &heartbeat) {
    // The spool's default access list leaves others nothing whatever the
    // mode asked for at creation; the mode set afterwards counts.
    return WriteByRename(statusDir, HeartbeatName, HeartbeatBytes(heartbeat), [](int fd) {
        return fchmod(fd, 0644) == 0 ? std::string() : std::string(std::strerror(errno));
    });
}
