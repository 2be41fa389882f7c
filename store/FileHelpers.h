#pragma once

#include "platform/files/FileError.h"
#include "platform/files/ShortString.h"

#include <cstdint>

// Decimal digits of n, with a "0" in front when there is only one.
ShortString LeadingZero(std::uint16_t n);

// True when `name` is an existing regular file that can be opened for reading and
// writing. A file without any write permission bit counts as read-only for every
// user, root included.
bool FileExists(const ShortString &name);

// Why FileExists says no for a file that is there: ReadOnly, NotRegularFile
// (a directory, device, FIFO, or a link that leads nowhere readable) or the
// system's reason, recorded with the path for the failure report. None for a
// file that is missing or usable.
FileError WhyNotUsable(const ShortString &name);

// `path` with a backslash appended unless it already ends in one (cut to 255).
ShortString AddBackslash(const ShortString &path);
