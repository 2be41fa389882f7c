#pragma once
// Lets one other user read a file or folder that the gateway made, and nobody
// else: a POSIX access control list with that user's entry, set through the
// file's extended attribute so that no library is needed.

#include <string>
#include <sys/types.h>

// Sets the access list of the directory or file open as `fd` to: the owner
// everything it has now, `reader` reading (and, for a directory, entering),
// group and others nothing. Empty on success, otherwise the system's reason.
std::string GrantReadOnlyTo(int fd, uid_t reader, bool directory);
