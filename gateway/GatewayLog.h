#pragma once
// The gateway's two logs. Its own log is standard error, one UTF-8 line per
// event, which the system journal keeps. A job that names a LOG-DATEI also gets
// one line appended to that file in the log directory, in code page 850 with
// CR LF like the job files. A LOG-DATEI name with "/", "\", "..", or a control
// character, or a file there that is a symbolic link, not a regular file, or has
// a second name, is refused: jobs come from every desktop that can write the
// spool, and must not make the gateway write anywhere else.

#include "platform/files/ShortString.h"

#include <string>

// Writes `utf8Line` and a line end to standard error in one write.
void LogEvent(const std::string &utf8Line);

// Appends the local date and time, a blank, `utf8Line` converted to code page
// 850, and CR LF to the file `name` (code page 850, as in the job) in `logDir`,
// which is made when it is missing; a line is written whole or not at all.
// Empty when the line was written, otherwise the reason (in German) it was
// refused or failed.
std::string AppendToLogFile(const std::string &logDir, const ShortString &name, const std::string &utf8Line);
