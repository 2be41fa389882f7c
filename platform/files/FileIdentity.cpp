/*
 * Takes and compares snapshots of a file's status; the nanoseconds can tell apart same-size
 * rewrites within one second.
 */
#include "platform/files/FileIdentity.h"

FileIdentity IdentityOf(const struct stat &info) {
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool operator==(const FileIdentity &a, const FileIdentity &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}
