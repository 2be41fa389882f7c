#pragma once
// Which file a name led to when it was read or written, and how it was then:
// device, inode, size and last change, taken from the open descriptor itself
// so that a file replaced in the meantime cannot lend its identity.

#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

FileIdentity IdentityOf(const struct stat &info);
bool operator==(const FileIdentity &a, const FileIdentity &b);
inline bool operator!=(const FileIdentity &a, const FileIdentity &b) { return !(a == b); }
