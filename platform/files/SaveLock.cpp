#include "platform/files/SaveLock.h"

#include "platform/files/ClaimToken.h"
#include "platform/files/MountType.h"
#include "platform/files/SafeFile.h"
#include "platform/files/ScratchNames.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// How long a save waits for another one; a save takes milliseconds, on a slow
// share a second.
constexpr auto WaitAtMost = std::chrono::seconds(5);
constexpr auto Pause = std::chrono::milliseconds(20);
// How long a removal is tried again while the share says the file is in use.
constexpr auto BusyAtMost = std::chrono::seconds(1);
// A reservation this old by the share's clock belongs to a save that was
// killed: a live one holds it for milliseconds, on a slow share for seconds.
constexpr std::time_t LeftAfterSeconds = 30;

// The share's clock now: the time stamp of a file made in `dir` this moment,
// so that a desktop whose own clock is wrong judges ages right.
std::optional<std::time_t> ShareClock(const std::string &dir) {
    const std::string probe = dir + NewTemporaryName(false);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return known ? std::optional<std::time_t>(made.st_mtime) : std::nullopt;
}

// Opened rather than looked up: a share's client may answer from its cache
// that a reservation dropped elsewhere is still there (sshfs), and an open asks
// the server. Another user's reservation, which this user may not open, is
// looked up instead.
bool Look(const std::string &path, struct stat &info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES && ::lstat(path.c_str(), &info) == 0;
    const bool seen = ::fstat(fd, &info) == 0;
    ::close(fd);
    return seen;
}

// Where a folder reservation keeps its token.
std::string TokenIn(const std::string &folder) { return folder + "/token"; }

// Removes `path` with `remove`, again for a moment while the share says it is
// in use: SMB refuses to remove a file or folder that a client has open, and
// its client may hold one for a moment after it was closed (smbnetfs).
bool RemoveWhenFree(int (*remove)(const char *), const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    while (remove(path.c_str()) != 0) {
        if (errno != EBUSY || std::chrono::steady_clock::now() - start >= BusyAtMost)
            return false;
        std::this_thread::sleep_for(Pause);
    }
    return true;
}

// Takes a reservation away, of either kind: desktops on one folder through
// different mounts make different kinds under the one name.
bool Remove(const std::string &path) {
    if (RemoveWhenFree(::unlink, path))
        return true;
    if (errno != EISDIR)
        return false;
    RemoveWhenFree(::unlink, TokenIn(path));
    return RemoveWhenFree(::rmdir, path);
}

} // namespace

SaveLock::SaveLock(const std::string &target) : token_(NewClaimToken()) {
    const std::string dir = DirectoryOf(target);
    claim_ = dir + ClaimNameFor(target.substr(dir.size()) + "-save");
    asFolder_ = !KeepsExclusiveCreate(dir);
    const auto start = std::chrono::steady_clock::now();
    int vanished = 0;
    std::optional<std::time_t> shareNow; // the share's clock at `start`
    while (!TryTake()) {
        // Only a reservation that is there keeps this save waiting (sshfs
        // answers one with EPERM); any other refusal is a folder that takes
        // none at all, and the save goes on to fail on its own.
        if (errno != EEXIST && errno != EPERM)
            return;
        struct stat held {};
        const bool seen = Look(claim_, held);
        const auto waited = std::chrono::steady_clock::now() - start;
        if (seen) {
            if (!shareNow)
                shareNow = ShareClock(dir);
            if (shareNow && *shareNow + std::chrono::duration_cast<std::chrono::seconds>(waited).count() -
                                    held.st_mtime >
                                LeftAfterSeconds &&
                Remove(claim_))
                continue;
            // One this user may not take away (another user's, in a folder
            // with the sticky bit) is waited for like a live one.
        } else if (errno == ENOENT && ++vanished < 20) {
            // Dropped in between: taken again at once.
            continue;
        }
        // A reservation that cannot be looked at is never taken for gone:
        // another save may hold it, and this one waits as for any other.
        if (waited >= WaitAtMost) {
            timedOut_ = true;
            return;
        }
        std::this_thread::sleep_for(Pause);
    }
}

bool SaveLock::TryTake() {
    if (asFolder_ && ::mkdir(claim_.c_str(), 0700) != 0)
        return false;
    const int fd = ::open(TokenPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A folder just made that holds another save's token, or is gone
        // again, is another save taking the reservation: waited for.
        const int refusal = asFolder_ && (errno == ENOENT || errno == ENOTDIR) ? EEXIST : errno;
        // Removed only while empty: never with another save's token.
        if (asFolder_)
            ::rmdir(claim_.c_str());
        errno = refusal;
        return false;
    }
    held_ = WriteClaimToken(fd, token_);
    const int refusal = errno;
    ::close(fd);
    if (!held_) {
        ::unlink(TokenPath().c_str());
        if (asFolder_)
            ::rmdir(claim_.c_str());
        errno = refusal;
    }
    return held_;
}

std::string SaveLock::TokenPath() const { return asFolder_ ? TokenIn(claim_) : claim_; }

bool SaveLock::StillHeld() const { return held_ && !ClaimTakenOver(TokenPath(), token_); }

SaveLock::~SaveLock() {
    if (StillHeld())
        Remove(claim_);
}
