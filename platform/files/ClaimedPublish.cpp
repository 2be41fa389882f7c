#include "platform/files/ClaimedPublish.h"

#include "platform/files/ClaimToken.h"
#include "platform/files/ScratchNames.h"
#include "platform/files/StaleFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError Fail(int error, const std::string &path) {
    return RecordFailure(FileErrorFromErrno(error), path, std::strerror(error));
}

FileError Taken(const std::string &path, const char *why) {
    return RecordFailure(FileError::NameTaken, path, why);
}

bool Exists(const std::string &path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Creates of a claim that may have lost to other writers' claims of the same
// name, each gone again before this writer looked.
constexpr int ClaimTries = 5;

// Shares answer a lost exclusive create in different words: EEXIST locally,
// EPERM on sshfs. Whatever the code, a claim that stands there now is taken.
// On sshfs a refusal that found no claim may still have lost to one that its
// writer dropped in between, having moved its file or given up: the create is
// tried again, and a name that got its file meanwhile is found taken by the
// move. A refusal that stays is the directory's own.
FileError TakeClaim(const std::string &claim, const std::string &path, const std::string &token) {
    for (int attempt = 1;; ++attempt) {
        const int fd = ::open(claim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool written = WriteClaimToken(fd, token);
            const int error = errno;
            ::close(fd);
            if (!written) {
                ::unlink(claim.c_str());
                return Fail(error, claim);
            }
            return FileError::None;
        }
        const int error = errno;
        if (error == EEXIST || Exists(claim))
            return Taken(path, "reserved by another writer");
        if (error != EPERM || attempt == ClaimTries)
            return Fail(error, claim);
    }
}

// The temporary as it was when the publishing began, and when that was.
struct Written {
    struct stat file;
    std::time_t at;
};

// Whether `temp`, gone now, was moved: only this process touches it, except
// another writer's clean-up, which removes temporaries an hour old by the
// share's clock. One this writer held for that long (a stall of a hung share,
// a suspend) is taken for moved only where `path` holds it.
bool MovedAway(const std::string &path, const Written &written) {
    if (std::time(nullptr) - written.at < StaleScratchSeconds - 60)
        return true;
    struct stat there;
    return ::lstat(path.c_str(), &there) == 0 && there.st_size == written.file.st_size &&
           there.st_mtim.tv_sec == written.file.st_mtim.tv_sec &&
           there.st_mtim.tv_nsec == written.file.st_mtim.tv_nsec;
}

FileError Vanished(const std::string &path) {
    return RecordFailure(FileError::Vanished, path, "the temporary file was removed before the move");
}

// The move failed, or its answer did: where `temp` still stands the move did
// not happen, and where it is gone from a directory that is still there the
// file stands at `path` or was already taken from there, unless another
// writer's clean-up removed it (MovedAway).
FileError Settle(const std::string &temp, const std::string &dir, const std::string &path,
                 const Written &written, int moveError) {
    struct stat info;
    if (::lstat(temp.c_str(), &info) != 0) {
        const int lookError = errno;
        if (lookError == ENOENT) {
            if (!Exists(dir.empty() ? "." : dir))
                return Fail(moveError, path);
            return MovedAway(path, written) ? FileError::None : Vanished(path);
        }
        return RecordFailure(FileError::Uncertain, path,
                             std::string(std::strerror(moveError)) + ", then " + std::strerror(lookError));
    }
    if (Exists(path))
        return Taken(path, std::strerror(moveError));
    return Fail(moveError, path);
}

FileError Move(const std::string &temp, const std::string &dir, const std::string &path,
               const Written &written) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0)
        return Taken(path, "already there");
    if (errno != ENOENT)
        return Fail(errno, path);
    int result = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    // Shares without the no-replace rename (sshfs, FAT, SMB): the claim keeps
    // every writer of this program off the name, so a plain rename replaces nothing.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
        result = ::rename(temp.c_str(), path.c_str());
    return result == 0 ? FileError::None : Settle(temp, dir, path, written, errno);
}

} // namespace

FileError PublishUnderClaim(const std::string &temp, const std::string &path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string dir = path.substr(0, nameStart);
    const std::string claim = dir + ClaimNameFor(path.substr(nameStart));
    // The temporary as written, to tell later whether it was moved or removed.
    Written written{{}, std::time(nullptr)};
    if (::lstat(temp.c_str(), &written.file) != 0)
        return errno == ENOENT ? Vanished(path) : Fail(errno, temp);
    const std::string token = NewClaimToken();
    const FileError claimed = TakeClaim(claim, path, token);
    if (claimed != FileError::None)
        return claimed;
    // Another writer's create of the same reservation at the same moment,
    // on a share that does not keep it exclusive, took it over.
    if (ClaimTakenOver(claim, token))
        return Taken(path, "reservation taken over by another writer");
    const FileError moved = Move(temp, dir, path, written);
    ::unlink(claim.c_str());
    return moved;
}
