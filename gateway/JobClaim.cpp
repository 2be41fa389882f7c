#include "gateway/JobClaim.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

namespace {

bool EndsWith(const std::string &text, const std::string &tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `name` in `dir` is still the file open as `fd`.
bool StillNamed(int dir, const std::string &name, int fd) {
    struct stat atName {}, open {};
    return fstatat(dir, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           SameFile(atName, open);
}

bool LockNow(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The stem a job gets in "in-arbeit": the local date and time of taking it and
// its spool name, so that a later job of the same name never meets it.
std::string TakenStem(const std::string &jobName) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S-", &local);
    return stamp + jobName.substr(0, jobName.size() - 4);
}

} // namespace

std::optional<ClaimedJob> ClaimSpoolJob(const SpoolFolders &folders, const std::string &name, FileDescriptor file,
                                        const struct stat &seen) {
    if (!LockNow(file.get()) || !StillNamed(folders.spool.get(), name, file.get()))
        return std::nullopt;
    ClaimedJob claimed;
    claimed.stem = TakenStem(name);
    const auto taken = MoveToFreeName(folders.spool.get(), name, folders.work.get(), claimed.stem, TakenExtension);
    if (!taken)
        return std::nullopt;
    claimed.name = *taken;
    claimed.stem = taken->substr(0, taken->size() - 4);
    // Between the check and the rename another gateway may have finished this
    // file and a desktop written a new one of that name: then the new one now
    // lies unlocked in "in-arbeit", where the next look takes it.
    struct stat now {};
    if (fstatat(folders.work.get(), claimed.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, seen))
        return std::nullopt;
    claimed.file = std::move(file);
    return claimed;
}

std::optional<std::string> LeftJobStem(const std::string &name) {
    for (const std::string extension : {HandingOverExtension, HandedOverExtension, TakenExtension})
        if (EndsWith(name, extension))
            return name.substr(0, name.size() - extension.size());
    return std::nullopt;
}

std::optional<ClaimedJob> TakeLeftJob(const SpoolFolders &folders, const std::string &name) {
    const auto stem = LeftJobStem(name);
    if (!stem)
        return std::nullopt;
    ClaimedJob claimed;
    claimed.name = name;
    claimed.stem = *stem;
    claimed.handingOver = EndsWith(name, HandingOverExtension);
    claimed.handedOver = EndsWith(name, HandedOverExtension);
    struct stat status {};
    if (fstatat(folders.work.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    claimed.file = FileDescriptor(
        openat(folders.work.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!claimed.file || !LockNow(claimed.file.get()) || !StillNamed(folders.work.get(), name, claimed.file.get()))
        return std::nullopt;
    return claimed;
}
