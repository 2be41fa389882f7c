/*
 * Judges an open descriptor by fstat, so the answer holds for the very object the caller opened,
 * even if its name leads elsewhere by then. Both checks return at the first ground for refusal,
 * and an empty string when they find none.
 */
#include "gateway/OwnFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives four octal digits, the first for the set-id and sticky bits, as in "0775" or "1777".
std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string ForeignFolderProblem(int fd, const std::string &name) {
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return "Ordner " + name + ": " + std::strerror(errno);
    if (status.st_uid != geteuid())
        return "Ordner " + name + " gehört nicht dem Gateway (Besitzer UID " + std::to_string(status.st_uid) +
               ", Gateway UID " + std::to_string(geteuid()) + ")";
    // With an access control list the group bits are its mask, the most any
    // named user or group may do.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "Ordner " + name + " ist für andere beschreibbar (Modus " + ModeText(status.st_mode) + ")";
    return std::string();
}

std::string ForeignFileProblem(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "keine gewöhnliche Datei";
    // With a second hard link, whatever is written here would also change the file under its other
    // name.
    if (status.st_nlink != 1)
        return "die Datei hat einen zweiten Namen (harter Verweis)";
    if (status.st_uid != geteuid())
        return "die Datei gehört nicht dem Gateway (Besitzer UID " + std::to_string(status.st_uid) + ")";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "die Datei ist für andere beschreibbar (Modus " + ModeText(status.st_mode) + ")";
    return std::string();
}
