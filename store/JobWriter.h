#pragma once
// Send jobs: one small text file per message in the spool directory, picked up by
// the gateway under its final name "<digits>.SMS".

#include "platform/files/FileError.h"

// Writes the job for MessageText, Recipient, ScheduleTime and the settings under
// a new random name that no other file in the spool directory has, and no
// status record of an earlier job either (see SentJobs.h); the first
// name is the generator's next draw, and after a name turns out taken the
// generator is seeded anew from the system's random source. An empty
// SpoolPath is refused (NoSpoolPath) and stays empty; otherwise it gets its
// trailing backslash in any case, and a path too long to take every job name in
// 255 bytes is refused (PathTooLong). On success JobFileName names the job and
// Recipient holds the number alone; on failure both keep their values and no job
// file appears, except after Uncertain: then the job may stand in the spool, or
// may have been taken by the gateway already.
FileError WriteJob();
