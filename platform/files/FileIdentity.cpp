/*
 * Reduces a file's status to the values that tell one state of it from another, and compares two
 * such records. StatAnew delivers an ordinary struct stat, so its result can go through IdentityOf
 * just like one from fstat.
 */
#include "platform/files/FileIdentity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>

FileIdentity IdentityOf(const struct stat &info) {
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// A rewrite in place that keeps the length shows only in the time, hence the nanoseconds.
bool operator==(const FileIdentity &a, const FileIdentity &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

bool StatAnew(int fd, const char *path, struct stat &info) {
    const bool onFd = path[0] == '\0';
    struct statx fresh {};
    const int flags = AT_STATX_FORCE_SYNC | AT_SYMLINK_NOFOLLOW | (onFd ? AT_EMPTY_PATH : 0);
    if (::statx(onFd ? fd : AT_FDCWD, path, flags, STATX_BASIC_STATS, &fresh) != 0) {
        // Only a system without statx falls back to the older calls; any other error stays in
        // errno for the caller.
        if (errno != ENOSYS)
            return false;
        return (onFd ? ::fstat(fd, &info) : ::lstat(path, &info)) == 0;
    }
    info = {};
    // Joined into one dev_t, so that it compares equal to the device fstat reports.
    info.st_dev = makedev(fresh.stx_dev_major, fresh.stx_dev_minor);
    info.st_ino = fresh.stx_ino;
    info.st_mode = fresh.stx_mode;
    info.st_nlink = fresh.stx_nlink;
    info.st_uid = fresh.stx_uid;
    info.st_gid = fresh.stx_gid;
    info.st_rdev = makedev(fresh.stx_rdev_major, fresh.stx_rdev_minor);
    info.st_size = static_cast<off_t>(fresh.stx_size);
    info.st_blksize = static_cast<blksize_t>(fresh.stx_blksize);
    info.st_blocks = static_cast<blkcnt_t>(fresh.stx_blocks);
    info.st_atim = {static_cast<time_t>(fresh.stx_atime.tv_sec), static_cast<long>(fresh.stx_atime.tv_nsec)};
    info.st_mtim = {static_cast<time_t>(fresh.stx_mtime.tv_sec), static_cast<long>(fresh.stx_mtime.tv_nsec)};
    info.st_ctim = {static_cast<time_t>(fresh.stx_ctime.tv_sec), static_cast<long>(fresh.stx_ctime.tv_nsec)};
    return true;
}
