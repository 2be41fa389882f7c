#include "platform/files/ClaimToken.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

std::string NewClaimToken() {
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>((now >> (8 * i)) ^ ::getpid());
    }
    std::string token;
    char hex[3];
    for (const unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        token += hex;
    }
    return token;
}

bool WriteClaimToken(int fd, const std::string &token) {
    return ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
}

bool ClaimTakenOver(const std::string &path, const std::string &token) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A reservation of the other kind at the name (a folder for a file, a
    // file for a folder; desktops through different mounts make different
    // kinds) is another writer's.
    if (fd < 0)
        return errno == ENOTDIR;
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    const bool folder = got < 0 && errno == EISDIR;
    ::close(fd);
    return folder || (got > 0 && std::string(buffer, static_cast<std::size_t>(got)) != token);
}
