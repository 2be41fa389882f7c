#pragma once
// What the NACHRICHT and AB_UHRZEIT lines of a send job may hold. The gateway
// reads lines of at most 255 bytes, so a message that would not fit is refused
// rather than cut, and a send time is two-digit hour and minute or nothing.

#include "platform/files/ShortString.h"

#include <cstddef>
#include <optional>

// By how many characters a message of `messageLength` followed by a signature
// of `signatureLength` overruns the NACHRICHT line; 0 when it fits.
std::size_t MessageOverrun(std::size_t messageLength, std::size_t signatureLength);

// The send time "HH:MM" for an hour and a minute as typed or picked: one or two
// digits each, hour 0 to 23, minute 0 to 59, written with two digits each.
// Nothing for anything else, an empty box included.
std::optional<ShortString> ScheduleTimeOf(const ShortString &hour, const ShortString &minute);
