#pragma once
// When a job is due. Without a send time, at once, whatever the file's time
// says: a desktop whose clock runs ahead of the gateway's must not hold a
// message back. With one, at that time of day's next occurrence from the
// moment the job was written (a job written at 22:00 for 07:30 goes at 07:30
// the next morning), where a time passed by at most SendTimeGrace counts as
// meant for now: "18:00" chosen at 18:03 goes at once, at 18:20 the next day.
// A job whose file time lies ahead of the clock counts as written now, so it
// is never held longer than its send time says. Local time, summer time
// included.

#include "job/JobFormat.h"

#include <ctime>
#include <optional>

constexpr std::time_t SendTimeGrace = 15 * 60;

// The moment from which a job written at `written` with the send time
// `sendFrom` is due, with the clock at `now`; a moment not after `now` means
// at once.
std::time_t DueTime(std::time_t written, const std::optional<ClockTime> &sendFrom, std::time_t now);
