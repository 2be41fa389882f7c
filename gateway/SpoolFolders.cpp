#include "gateway/SpoolFolders.h"

#include "gateway/OwnFolder.h"
#include "job/JobStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The gateway's folders are its alone: jobs in them are no one else's to read.
// The status folder may be entered by everyone but listed by no one: each
// desktop opens the records of its own jobs by name.
FileDescriptor OpenFolder(int spoolFd, const char *name, std::string &problem, mode_t mode = 0700) {
    const bool made = mkdirat(spoolFd, name, mode) == 0;
    if (!made && errno != EEXIST) {
        problem = std::string("Ordner ") + name + " lässt sich nicht anlegen: " + std::strerror(errno);
        return FileDescriptor();
    }
    FileDescriptor fd(openat(spoolFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        problem = std::string("Ordner ") + name + " ist kein Verzeichnis: " + std::strerror(errno);
        return fd;
    }
    problem = ForeignFolderProblem(fd.get(), name);
    if (!problem.empty())
        return FileDescriptor();
    // The service's umask would take entering from the others.
    if (made)
        fchmod(fd.get(), mode);
    return fd;
}

// Renames without replacing; where the file system does not know the flag,
// a hard link and the removal of the old name do the same.
bool RenameNoReplace(int fromDir, const char *from, int toDir, const char *to) {
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A taken target makes this fail with EEXIST too, so MoveToFreeName sees the same errno from
    // both ways.
    if (linkat(fromDir, from, toDir, to, 0) != 0)
        return false;
    unlinkat(fromDir, from, 0);
    return true;
}

} // namespace

bool IsJobName(std::string_view name) {
    constexpr std::string_view extension = ".SMS";
    // The length is tested first so that the subtraction cannot wrap; "1234.SMS" (8) and
    // "12345678.SMS" (12) are the limits.
    if (name.size() < 4 + extension.size() || name.size() > 8 + extension.size() ||
        name.substr(name.size() - extension.size()) != extension)
        return false;
    for (const char c : name.substr(0, name.size() - extension.size()))
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<SpoolFolders> OpenSpoolFolders(const std::string &spoolPath, std::string &problem) {
    SpoolFolders folders;
    folders.spool = FileDescriptor(open(spoolPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folders.spool) {
        problem = "Spoolverzeichnis " + spoolPath + " fehlt: " + std::strerror(errno);
        return std::nullopt;
    }
    folders.work = OpenFolder(folders.spool.get(), WorkFolder, problem);
    if (!folders.work)
        return std::nullopt;
    folders.done = OpenFolder(folders.spool.get(), DoneFolder, problem);
    if (!folders.done)
        return std::nullopt;
    folders.failed = OpenFolder(folders.spool.get(), FailedFolder, problem);
    if (!folders.failed)
        return std::nullopt;
    folders.status = OpenFolder(folders.spool.get(), StatusFolder, problem, 0711);
    if (!folders.status)
        return std::nullopt;
    return folders;
}

std::vector<std::string> DirectoryNames(int dirFd) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so a duplicate keeps the caller's dirFd open.
    const int own = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    DIR *dir = fdopendir(own);
    if (dir == nullptr) {
        close(own);
        return names;
    }
    // The duplicate shares its read position with dirFd; without this a second listing would start
    // at the end and find nothing.
    rewinddir(dir);
    while (const dirent *entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

std::optional<std::string> MoveToFreeName(int fromDir, const std::string &from, int toDir, const std::string &stem,
                                          const std::string &extension) {
    // Stem "0001" and extension ".SMS" give "0001.SMS", then "0001-2.SMS", up to "0001-1000.SMS";
    // only a taken name leads to the next try.
    for (int n = 1; n <= 1000; ++n) {
        const std::string to = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
        if (RenameNoReplace(fromDir, from.c_str(), toDir, to.c_str()))
            return to;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}
