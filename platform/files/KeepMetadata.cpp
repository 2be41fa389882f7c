#include "platform/files/KeepMetadata.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Attributes that carry who may read the file or what its user stored on it.
// Others (security labels, trusted data) are given by the system or need
// privileges; they are copied where allowed and otherwise left to the system.
bool MustKeep(std::string_view name) {
    return name.rfind("user.", 0) == 0 || name == "system.posix_acl_access";
}

// A file system that holds neither access control lists nor user attributes
// has nothing that must be kept, asked one attribute at a time: smbnetfs
// answers a listing by dropping its connection to the server for seconds.
bool HoldsNoKeptAttributes(const std::string &path) {
    return ::lgetxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) < 0 && errno == ENOTSUP &&
           ::lgetxattr(path.c_str(), "user.quirlpost", nullptr, 0) < 0 && errno == ENOTSUP;
}

// The names of the extended attributes of `path`, or nothing on failure.
bool AttributeNames(const std::string &path, std::vector<char> &names) {
    if (HoldsNoKeptAttributes(path))
        return true;
    for (;;) {
        const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Copies one attribute; false when it could not be read or set.
bool CopyAttribute(const std::string &path, const char *name, int fd) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    return ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
}

// Shares that give every file the owner, group and mode of the mount (FAT
// through fusefat) refuse to change them; the new file has the old file's then.
bool HasOwnerOf(int fd, const struct stat &old) {
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

bool HasModeOf(int fd, const struct stat &old) {
    struct stat now;
    return ::fstat(fd, &now) == 0 && (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

FileError TakeOverMetadata(int fd, const std::string &like, const struct stat &old) {
    // Owner and group first: changing them clears the set-id bits that the mode
    // then restores. Only root may give a file away; a file this user cannot
    // give to its owner and group is not replaced at all.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && !HasOwnerOf(fd, old))
        return RecordFailure(FileError::OwnerNotKept, like, std::strerror(errno));
    std::vector<char> names;
    if (!AttributeNames(like, names))
        return RecordFailure(FileError::AttributesNotKept, like, std::strerror(errno));
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char *name = names.data() + at;
        if (!CopyAttribute(like, name, fd) && MustKeep(name)) {
            const int error = errno;
            return RecordFailure(FileError::AttributesNotKept, like,
                                 std::string(name) + ": " + std::strerror(error));
        }
    }
    // The mode last: with an access control list its group bits are the mask,
    // which thereby becomes the old one again.
    if (::fchmod(fd, old.st_mode & 07777) != 0 && !HasModeOf(fd, old))
        return RecordFailure(FileError::AttributesNotKept, like, std::strerror(errno));
    return FileError::None;
}
