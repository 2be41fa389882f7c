#pragma once
// A file that replaces another takes over what the old one had: owner and group,
// access control list and user attributes, and the permission bits, in an order
// that never lets the new file be more open than the old one was.

#include "platform/files/FileError.h"

#include <string>
#include <sys/stat.h>

// Gives the file open at `fd` (created 0600) the owner and group of `like`
// (whose status is `old`), then its extended attributes, then its mode.
// OwnerNotKept when owner or group cannot be set, AttributesNotKept when an
// access control list or a user attribute cannot be copied; the caller then
// keeps the old file. A change the share refuses is no failure where the new
// file has the old file's owner, group or mode already.
FileError TakeOverMetadata(int fd, const std::string &like, const struct stat &old);
