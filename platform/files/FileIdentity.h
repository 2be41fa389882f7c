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

// The attributes of the file open as `fd` (with `path` "", or `path` itself,
// relative to the current directory, links not followed), asked of the file
// system anew: a FUSE share's kernel side keeps the attributes it last saw
// for a moment, also when another machine has replaced the file since, and
// reads stop at the size kept there. After this, reads through `fd` see the
// file's whole length. False, with errno set, when the file cannot be asked.
bool StatAnew(int fd, const char *path, struct stat &info);
