#pragma once
// Send jobs: one small text file per message in the spool directory, picked up by
// the gateway under its final name "<digits>.SMS".

#include "platform/files/FileError.h"

// Writes the job for MessageText, Recipient, ScheduleTime and the settings under
// a new random name that no other file in the spool directory has. An empty
// SpoolPath is refused (NoSpoolPath) and stays empty; otherwise it gets its
// trailing backslash in any case, and a path too long to take every job name in
// 255 bytes is refused (PathTooLong). On success JobFileName names the job and
// Recipient holds the number alone; on failure both keep their values and no job
// file appears.
FileError WriteJob();
