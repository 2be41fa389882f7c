/*
 * Tells whether a named file can be used and, when it cannot, why. FileExists answers yes or no
 * and records nothing, while WhyNotUsable goes through similar tests one at a time, so that the
 * first one to fail names the reason. Both look at the file anew on each call and keep no state.
 */
#include "store/FileHelpers.h"

#include "platform/files/HostPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

ShortString LeadingZero(std::uint16_t n) {
    const std::string digits = std::to_string(n);
    // 7 gives "07" and 0 gives "00"; 1234 stays "1234".
    return ShortString(digits.size() == 1 ? "0" + digits : digits);
}

bool FileExists(const ShortString &name) {
    const int fd = ::open(HostPath(name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool usable =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0;
    ::close(fd);
    return usable;
}

FileError WhyNotUsable(const ShortString &name) {
    const std::string path = HostPath(name);
    struct stat info;
    // lstat does not follow a link, so ENOENT here means that the name itself is absent; where a
    // link leads is left to stat below.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? FileError::None : RecordFailure(FileErrorFromErrno(errno), path, std::strerror(errno));
    if (::stat(path.c_str(), &info) != 0) {
        // A link to nothing: the file is missing.
        if (errno == ENOENT)
            return FileError::None;
        return RecordFailure(FileError::NotRegularFile, path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        return RecordFailure(FileError::NotRegularFile, path, "not a regular file");
    // Asked before opening, because root's open can succeed even without a write bit.
    if ((info.st_mode & 0222) == 0)
        return RecordFailure(FileError::ReadOnly, path, "no write permission bit");
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, since later calls may overwrite errno.
        const int error = errno;
        const FileError kind =
            error == EACCES || error == EPERM || error == EROFS ? FileError::ReadOnly : FileErrorFromErrno(error);
        return RecordFailure(kind, path, std::strerror(error));
    }
    ::close(fd);
    return FileError::None;
}

ShortString AddBackslash(const ShortString &path) {
    if (!path.empty() && path.back() == '\\')
        return path;
    return path + "\\";
}
