/*
 * Small helpers for number text, file checks and paths with backslashes.
 */
#include "store/FileHelpers.h"

#include "platform/files/HostPath.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

ShortString LeadingZero(std::uint16_t n) {
    const std::string digits = std::to_string(n);
    // 7 gives "07", 123 stays "123".
    return ShortString(digits.size() == 1 ? "0" + digits : digits);
}

bool FileExists(const ShortString &name) {
    // O_NONBLOCK keeps a device from holding up the open before fstat rejects it.
    const int fd = ::open(HostPath(name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool usable =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0;
    ::close(fd);
    return usable;
}

ShortString AddBackslash(const ShortString &path) {
    // An empty path becomes a lone backslash.
    if (!path.empty() && path.back() == '\\')
        return path;
    return path + "\\";
}
