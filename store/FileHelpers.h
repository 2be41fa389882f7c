#pragma once

#include "platform/files/ShortString.h"

#include <cstdint>

// Decimal digits of n, with a "0" in front when there is only one.
ShortString LeadingZero(std::uint16_t n);

// True when `name` is an existing regular file that can be opened for reading and
// writing. A file without any write permission bit counts as read-only for every
// user, root included.
bool FileExists(const ShortString &name);

// `path` with a backslash appended unless it already ends in one (cut to 255).
ShortString AddBackslash(const ShortString &path);
