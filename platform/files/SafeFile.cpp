#include "platform/files/SafeFile.h"

#include "platform/files/ClaimedPublish.h"
#include "platform/files/KeepMetadata.h"
#include "platform/files/MountType.h"
#include "platform/files/RemoveBeside.h"
#include "platform/files/ScratchNames.h"
#include "platform/files/StaleFiles.h"
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError Fail(FileError error, const std::string &path, int systemError) {
    return RecordFailure(error, path, std::strerror(systemError));
}

FileError FailFromErrno(const std::string &path) {
    const int error = errno;
    return Fail(FileErrorFromErrno(error), path, error);
}

const char *DirectoryName(const std::string &dir) { return dir.empty() ? "." : dir.c_str(); }

// Flushes the directory entry of a file that just got its name. The name is in
// place already, so a failure here is not reported: the file can be used.
void SyncDirectoryOf(const std::string &path) {
    if (!FlushReachesDisk(DirectoryOf(path)))
        return;
    const int fd = ::open(DirectoryName(DirectoryOf(path)), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// An existing regular file that this user may read and write. A file without any
// write permission bit counts as read-only for every user, root included.
bool MayReplace(const std::string &path, const struct stat &info) {
    if ((info.st_mode & 0222) == 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// What still stands at the temporary name is no longer needed: after an
// exchange, the file that stood at the final name, as large as the new one.
// The caller goes on while it is freed.
StagedFile::~StagedFile() {
    if (!tempPath_.empty())
        RemoveFreeingBeside(tempPath_);
}

FileError StagedFile::Write(const std::string &dir, std::string_view bytes,
                            const std::string &like) {
    return Write(dir, [bytes](const auto &write) { return write(bytes); }, like);
}

FileError StagedFile::Write(const std::string &dir, const Content &content,
                            const std::string &like) {
    struct stat old;
    const bool replacing = !like.empty() && ::stat(like.c_str(), &old) == 0;
    int fd = -1;
    // A file that replaces another is readable by this user alone until it has
    // the old file's owner and mode; a new file gets the usual mode at once.
    const mode_t mode = replacing ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath_ = dir + NewTemporaryName(!like.empty());
        fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        tempPath_.clear();
        return Fail(FileErrorFromErrno(error), DirectoryName(dir), error);
    }
    // The new file's time stamp is the share's clock, by which the age of
    // what killed writers left there is judged.
    struct stat created;
    if (::fstat(fd, &created) == 0)
        RemoveStaleScratchFilesOnce(dir, created.st_mtime);
    const FileError kept = replacing ? TakeOverMetadata(fd, like, old) : FileError::None;
    if (kept != FileError::None) {
        ::close(fd);
        Discard();
        return kept;
    }
    // A content that stops without a failed write has not been written whole:
    // that is a failure too, whatever errno holds.
    int error = 0;
    const bool whole = content([fd, &error](std::string_view piece) {
        if (WriteAll(fd, piece))
            return true;
        error = errno;
        return false;
    });
    if (whole && ::fsync(fd) != 0)
        error = errno;
    struct stat written;
    if (whole && error == 0 && ::fstat(fd, &written) == 0)
        identity_ = IdentityOf(written);
    if (::close(fd) != 0 && whole && error == 0)
        error = errno;
    if (whole && error == 0)
        return FileError::None;
    // A temporary file that will never get its name goes at once.
    const std::string failedPath = tempPath_;
    Discard();
    if (error == 0)
        return RecordFailure(FileError::Other, failedPath, "content stopped before its end");
    return Fail(FileErrorFromErrno(error), failedPath, error);
}

void StagedFile::Discard() {
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

FileError StagedFile::PublishNew(const std::string &path) {
    const FileError published = PublishUnderClaim(tempPath_, path);
    // A temporary that may already stand at `path` is not removed: where the
    // move did not happen after all, the next run's clean-up takes it.
    if (published == FileError::Uncertain)
        tempPath_.clear();
    if (published != FileError::None)
        return published;
    tempPath_.clear();
    SyncDirectoryOf(path);
    return FileError::None;
}

FileError StagedFile::Replace(const std::string &path) {
    if (::rename(tempPath_.c_str(), path.c_str()) != 0)
        return FailFromErrno(path);
    tempPath_.clear();
    SyncDirectoryOf(path);
    return FileError::None;
}

FileError StagedFile::Exchange(const std::string &path) {
    if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return FailFromErrno(path);
        return Replace(path);
    }
    // The temporary name now holds the file that stood at `path`.
    SyncDirectoryOf(path);
    return FileError::None;
}

std::string DirectoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The kernel's rule for shared folders (fs.protected_symlinks): in a directory
// that everyone may write and that has the sticky bit, such as /tmp, a link is
// followed only by its owner, or when it belongs to the directory's owner. A
// link planted there by another user must not lead a save into their target.
bool MayFollow(const std::string &link, const struct stat &info) {
    struct stat dir;
    const std::string parent = DirectoryOf(link);
    if (::stat(parent.empty() ? "." : parent.c_str(), &dir) != 0)
        return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || info.st_uid == ::geteuid() || info.st_uid == dir.st_uid;
}

} // namespace

std::string FinalTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || !MayFollow(path, info))
            return path;
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return path;
        target.resize(static_cast<std::size_t>(n));
        path = (!target.empty() && target[0] == '/') ? target : DirectoryOf(path) + target;
    }
    return path;
}

FileError CheckReplaceable(const std::string &target) {
    struct stat info;
    // A link that FinalTarget did not follow is one of another user in a
    // shared folder (or a loop): never saved through, never replaced.
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return RecordFailure(FileError::NoPermission, target, "symbolic link of another user in a shared folder");
    if (::stat(target.c_str(), &info) != 0)
        return errno == ENOENT ? FileError::None : FailFromErrno(target);
    if (!S_ISREG(info.st_mode))
        return RecordFailure(FileError::NotRegularFile, target, "not a regular file");
    if (!MayReplace(target, info))
        return RecordFailure(FileError::ReadOnly, target, "not writable or not readable");
    // A new file under this name would leave the other names with the old content.
    if (info.st_nlink > 1)
        return RecordFailure(FileError::HardLinked, target, "more than one hard link");
    return FileError::None;
}

FileError ReplaceFileSafely(const std::string &path, std::string_view bytes, FileIdentity *written) {
    return ReplaceFileSafely(path, [bytes](const auto &write) { return write(bytes); }, written);
}

FileError ReplaceFileSafely(const std::string &path, const Content &content, FileIdentity *written) {
    const std::string target = FinalTarget(path);
    const FileError replaceable = CheckReplaceable(target);
    if (replaceable != FileError::None)
        return replaceable;
    StagedFile staged;
    FileError result = staged.Write(DirectoryOf(target), content, target);
    if (result == FileError::None)
        result = staged.Replace(target);
    if (result == FileError::None && written)
        *written = staged.Identity();
    return result;
}
