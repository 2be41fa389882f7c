#pragma once
// The gateway's two logs. Its own log is standard error, one UTF-8 line per
// event, which the system journal keeps. A job that names a LOG-DATEI also gets
// one line appended to that file in its writer's folder of the log directory
// ("log/<user>/<LOG-DATEI>"), in code page 850 with CR LF like the job files.
// The gateway makes the folder and the file and lets that user alone read
// them, so no desktop user reads another's log. A LOG-DATEI name with "/",
// "\", "..", or a control character, or a file or folder there that the
// gateway did not make (a symbolic link, not a regular file, a second name,
// another owner, writable by others), is refused: jobs come from every desktop
// that can write the spool, and must not make the gateway write anywhere else.

#include "platform/files/ShortString.h"

#include <string>
#include <sys/types.h>

// Writes `utf8Line` and a line end to standard error in one write.
void LogEvent(const std::string &utf8Line);

// The folder of the log directory that holds the LOG-DATEI files of `user`:
// the login name, or the number where the name is unknown or unfit for a path.
std::string UserLogFolder(uid_t user);

// Appends the local date and time, a blank, `utf8Line` converted to code page
// 850, and CR LF to the file `name` (code page 850, as in the job) in the
// folder of `user` (the job's writer) in `logDir`; the directories are made
// when they are missing; a line is written whole or not at all. Empty when
// the line was written, otherwise the reason (in German) it was refused or
// failed.
std::string AppendToLogFile(const std::string &logDir, uid_t user, const ShortString &name,
                            const std::string &utf8Line);
