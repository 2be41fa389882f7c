#pragma once
// What a writer puts into a reservation it made (ScratchNames.h): a token of
// its own, read back before the reserved name is used. Shares that do not
// keep an exclusive create when two clients make one name at the same moment
// (SMB through smbnetfs) may let both make it; the one whose token is no
// longer there lost it.

#include <string>

// Eight bytes from the system's random source, as hex.
std::string NewClaimToken();

// Writes `token` into the reservation open as `fd`; false when that failed.
bool WriteClaimToken(int fd, const std::string &token);

// Whether another writer's token stands in the reservation at `path` now, or
// a reservation of the other kind (ScratchNames.h, SaveLock.h) stands where
// `path` leads. One that reads empty, or not at all, counts as this writer's
// own: a share's client may show a file just written as empty for a moment
// (smbnetfs).
bool ClaimTakenOver(const std::string &path, const std::string &token);
