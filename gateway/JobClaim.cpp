#include "gateway/JobClaim.h"

#include <cerrno>
#include <cstring>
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

// Locks the job `name` in `dir`, open as `fd`: false when another gateway
// holds it, or with `problem` set when it cannot be locked at all. NFS grants
// an exclusive lock only on a file open for writing and answers EBADF
// otherwise; then the job is opened again for reading and writing, checked to
// be the same file, and locked through that descriptor, which takes the place
// of `fd`.
bool LockJob(int dir, const std::string &name, FileDescriptor &fd, std::string &problem) {
    if (LockNow(fd.get()))
        return true;
    int error = errno;
    if (error == EBADF) {
        FileDescriptor writable(openat(dir, name.c_str(), O_RDWR | JobOpenFlags));
        struct stat was {}, now {};
        if (!writable && (errno == ENOENT || errno == ESTALE)) {
            return false; // taken by another gateway in the meantime
        } else if (!writable) {
            error = errno;
        } else if (fstat(fd.get(), &was) != 0 || fstat(writable.get(), &now) != 0 || !SameFile(was, now)) {
            return false; // replaced in the meantime: the next look sees the new one
        } else if (LockNow(writable.get())) {
            fd = std::move(writable);
            return true;
        } else {
            error = errno;
        }
    }
    if (error != EWOULDBLOCK)
        problem = std::string("nicht zu sperren (") + std::strerror(error) + ")";
    return false;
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
                                        const struct stat &seen, std::string &problem) {
    if (!LockJob(folders.spool.get(), name, file, problem) || !StillNamed(folders.spool.get(), name, file.get()))
        return std::nullopt;
    ClaimedJob claimed;
    claimed.owner = seen.st_uid;
    claimed.stem = TakenStem(name);
    const auto taken = MoveToFreeName(folders.spool.get(), name, folders.work.get(), claimed.stem, TakenExtension);
    if (!taken)
        return std::nullopt;
    claimed.name = *taken;
    claimed.stem = taken->substr(0, taken->size() - 4);
    // Between the check and the rename another gateway may have finished this
    // file and a desktop written a new one of that name: then the new one now
    // lies unlocked in "in-arbeit", where the next look takes it. Anything but
    // a file (a symbolic link swapped in by a spool user) goes back into the
    // spool, which keeps what is not a job.
    struct stat now {};
    if (fstatat(folders.work.get(), claimed.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (!SameFile(now, seen)) {
        if (!S_ISREG(now.st_mode)) {
            const std::string spoolStem = name.substr(0, name.size() - 4);
            const auto back = MoveToFreeName(folders.work.get(), claimed.name, folders.spool.get(), spoolStem,
                                             TakenExtension);
            problem = back ? "beim Übernehmen gegen etwas anderes als eine Datei getauscht, zurück im Spool als " +
                                 *back
                           : "beim Übernehmen gegen etwas anderes als eine Datei getauscht, bleibt als " +
                                 std::string(WorkFolder) + "/" + claimed.name + " (" + std::strerror(errno) + ")";
        }
        return std::nullopt;
    }
    claimed.file = std::move(file);
    return claimed;
}

std::string SpoolNameOf(const std::string &stem) {
    // "YYYYMMDD-HHMMSS-" as TakenStem writes it.
    constexpr std::size_t Stamp = 16;
    std::size_t from = 0;
    if (stem.size() > Stamp && stem[8] == '-' && stem[15] == '-')
        from = Stamp;
    std::size_t to = from;
    while (to < stem.size() && stem[to] >= '0' && stem[to] <= '9')
        ++to;
    return stem.substr(from, to - from) + TakenExtension;
}

std::optional<std::string> LeftJobStem(const std::string &name) {
    for (const std::string extension : {HandingOverExtension, HandedOverExtension, TakenExtension})
        if (EndsWith(name, extension))
            return name.substr(0, name.size() - extension.size());
    return std::nullopt;
}

std::optional<ClaimedJob> TakeLeftJob(const SpoolFolders &folders, const std::string &name, std::string &problem) {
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
    claimed.owner = status.st_uid;
    claimed.file = FileDescriptor(openat(folders.work.get(), name.c_str(), O_RDONLY | JobOpenFlags));
    if (!claimed.file) {
        if (errno != ENOENT && errno != ESTALE)
            problem = std::string("nicht zu öffnen (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (!LockJob(folders.work.get(), name, claimed.file, problem) ||
        !StillNamed(folders.work.get(), name, claimed.file.get()))
        return std::nullopt;
    return claimed;
}

FileDescriptor OpenHandOverLock(const SpoolFolders &folders) {
    return FileDescriptor(openat(folders.work.get(), HandOverLockName, O_RDWR | O_CREAT | JobOpenFlags, 0600));
}
