#pragma once
// What the lines of a send job may hold. The gateway reads lines of at most
// 255 bytes, so a value that would not fit is refused rather than cut, and a
// send time is two-digit hour and minute or nothing.

#include "platform/files/ShortString.h"

#include <cstddef>
#include <optional>

// The first line of the job written from the shared state that would not hold
// its value, and by how many characters: a message of `messageLength` with
// the signature, the sender, the recipient's number or the log file's name.
enum class JobLine { Message, Sender, Recipient, LogFile };
struct LineOverrun {
    JobLine line;
    std::size_t by;
};
std::optional<LineOverrun> JobLineOverrun(std::size_t messageLength);

// The send time "HH:MM" for an hour and a minute as typed or picked: one or two
// digits each, hour 0 to 23, minute 0 to 59, written with two digits each.
// Nothing for anything else, an empty box included.
std::optional<ShortString> ScheduleTimeOf(const ShortString &hour, const ShortString &minute);
