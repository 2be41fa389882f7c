#pragma once
// Gives a finished temporary file its final name without replacing anything,
// on every file system that honours an exclusive create: local disks, sshfs,
// NFS, FAT. Shares that lack hard links and the no-replace rename need no
// special case, because every writer of this program first reserves the name.

#include "platform/files/FileError.h"

#include <string>

// Reserves `path` by an exclusive create of its claim (ScratchNames.h) with a
// token of its own (ClaimToken.h), checks that the claim still holds it and
// that nothing stands at `path`, moves `temp` there and drops the claim.
// NameTaken when the name is reserved or taken, whatever error code the share
// gave for it. A failed answer to the move is looked into: when `temp` is gone
// the move took place (None); when that cannot be found out, Uncertain. A
// temporary held for an hour may instead have been removed by another
// writer's clean-up (this writer stalled that long): then it counts as moved
// only where it stands at `path`, and is Vanished otherwise, as one gone
// before the move began.
FileError PublishUnderClaim(const std::string &temp, const std::string &path);
