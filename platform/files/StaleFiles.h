#pragma once
// Clean-up of scratch files that killed writers left behind: new files'
// temporaries and reservations (see ScratchNames.h) more than an hour old. A
// save's temporary is never removed: after an interrupted replacement on a
// share it may be the only copy of the settings.

#include <ctime>
#include <string>

// A scratch file this old belongs to a writer that was killed: a live one
// needs milliseconds, a slow share seconds. A writer that stalled this long
// (a hung share, a suspend) may find its temporary removed.
constexpr std::time_t StaleScratchSeconds = 3600;

// The first time in this process that `dir` ("" is the current directory,
// otherwise it ends in '/') is given, removes such files there. Their age is
// judged against `now`, the time stamp of a file just created in `dir`, so
// that a share's own clock decides, not this machine's.
void RemoveStaleScratchFilesOnce(const std::string &dir, std::time_t now);

// Removes the reservations more than an hour old in `dir` (as above), each
// time it is called: for a program that watches the directory for long, such
// as the gateway, where no desktop may start again for months. The number
// removed.
int RemoveStaleClaims(const std::string &dir, std::time_t now);
