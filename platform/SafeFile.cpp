/*
 * Replaces or creates a file so that its name never leads to half-written content.
 * StagedFile::Write fills and syncs a temporary file, then PublishNew or Replace gives it the
 * final name. tempPath_ marks a file still to be removed: success clears it, otherwise the
 * destructor deletes the file. After a failed PublishNew the file is still there, so another name
 * can be tried.
 */
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    // Keeps the slash and gives an empty string for a bare name, so a file name can be appended
    // directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from `path` to the name of the file they lead to.
std::string FinalTarget(std::string path) {
    // The limit ends a circle of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return path;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own directory: /a/link to data/x gives
        // /a/data/x.
        path = (!target.empty() && target[0] == '/') ? target : DirectoryOf(path) + target;
    }
    return path;
}

std::string RandomSuffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 engine{std::random_device{}()};
    // The array holds 62 characters and a closing zero, so size 63 minus 2 gives 61, the last
    // index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string suffix(8, '0');
    for (char &c : suffix)
        c = alphabet[pick(engine)];
    return suffix;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A count of 0 does not set errno, and a leftover 0 would be turned into
            // FileError::None.
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

FileError FileErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return FileError::None;
    case ENOENT:
    case ENOTDIR:
        return FileError::NoDirectory;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::NoSpace;
    case EEXIST:
        return FileError::NameTaken;
    default:
        return FileError::Other;
    }
}

StagedFile::~StagedFile() {
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

FileError StagedFile::Write(const std::string &dir, std::string_view bytes,
                            const std::string &modeLike) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath_ = dir + ".quirlpost-" + RandomSuffix();
        fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        // After EEXIST this names a file made by someone else, which the destructor must not
        // delete.
        tempPath_.clear();
        return FileErrorFromErrno(error);
    }
    struct stat old;
    // Unlike the mode given to open, the one given to fchmod is not cut by the umask.
    if (!modeLike.empty() && ::stat(modeLike.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // The sync comes before the rename; otherwise a crash could leave the final name on a file
    // without its data.
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close can overwrite it; a close error counts only when all before it went well.
    const int error = errno;
    if (::close(fd) != 0 && ok)
        return FileErrorFromErrno(errno);
    return ok ? FileError::None : FileErrorFromErrno(error);
}

FileError StagedFile::PublishNew(const std::string &path) {
    if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        tempPath_.clear();
        return FileError::None;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return FileErrorFromErrno(errno);
    // File systems without the no-replace rename: a hard link never replaces either.
    if (::link(tempPath_.c_str(), path.c_str()) != 0)
        return FileErrorFromErrno(errno);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return FileError::None;
}

FileError StagedFile::Replace(const std::string &path) {
    if (::rename(tempPath_.c_str(), path.c_str()) != 0)
        return FileErrorFromErrno(errno);
    tempPath_.clear();
    return FileError::None;
}

FileError ReplaceFileSafely(const std::string &path, std::string_view bytes) {
    // Renaming over a symbolic link would replace the link itself, so the file it leads to is the
    // target.
    const std::string target = FinalTarget(path);
    StagedFile staged;
    // Staging beside the target keeps both names on one file system, which rename needs; the
    // target also lends its mode if it exists.
    const FileError written = staged.Write(DirectoryOf(target), bytes, target);
    return written != FileError::None ? written : staged.Replace(target);
}
