/*
 * Collects a file's bytes chunk by chunk until read reports the end or an error.
 */
#include "PlainRead.h"

#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> PlainRead(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    // An error midway discards the bytes already gathered; an empty file still gives an empty
    // string.
    if (got < 0)
        return std::nullopt;
    return bytes;
}
