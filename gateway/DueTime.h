#pragma once
// When a job may be sent: at once without a send time; otherwise from that time
// of day on the day the job was written, and at once when that moment has
// already passed (a job written at 19:00 for 18:00, or a gateway that was down).

#include "job/JobFormat.h"

#include <ctime>
#include <optional>

// The moment from which a job written at `written` (local time of the machine)
// with the send time `sendFrom` is due.
std::time_t DueTime(std::time_t written, const std::optional<ClockTime> &sendFrom);
