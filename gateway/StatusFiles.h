#pragma once
// The files of the spool's folder "status": each job's status record, which
// its writer alone may read, and the gateway's heartbeat, which everyone may.
// Each is written whole under a temporary name and then renamed over the old
// one, so a desktop never reads half a record.

#include "job/JobFormat.h"
#include "job/JobStatus.h"

#include <optional>
#include <string>
#include <sys/types.h>

// Writes `status` as the record of its job into the folder open as
// `statusDir`, readable by the user `reader` and no one else. Empty on
// success, otherwise the reason.
std::string WriteJobStatus(int statusDir, const JobStatus &status, uid_t reader);

// The record of the job `name` (its name in the spool) that `writer` wrote
// with the lines `job`: in `state` since `when`.
JobStatus StatusOfJob(const std::string &name, JobState state, std::time_t when, const Job &job, uid_t writer);

// Writes `status` as WriteJobStatus does, for the user it names; a record
// that cannot be written is said in the gateway's log, the job named as
// `label`.
void RecordJobStatus(int statusDir, const JobStatus &status, const std::string &label);

// The record of job `name`; nothing when there is none or it cannot be read.
std::optional<JobStatus> ReadJobStatus(int statusDir, const std::string &name);

// Writes the heartbeat, readable by everyone. Empty on success, otherwise the
// reason.
std::string WriteHeartbeat(int statusDir, const Heartbeat &heartbeat);
