/*
 * Sorts errno values into the program's error kinds and keeps one process-wide record of the
 * latest failure. A success does not clear that record, so it is meaningful only right after a
 * failed call.
 */
#include "platform/files/FileError.h"

#include <cerrno>

namespace {

FileFailure lastFailure;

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
    case ENAMETOOLONG:
        return FileError::PathTooLong;
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ESTALE:
        return FileError::Disconnected;
    default:
        return FileError::Other;
    }
}

const FileFailure &LastFileFailure() { return lastFailure; }

// Hands `error` back so that a caller can record and return in one statement; the kind itself is
// not stored.
FileError RecordFailure(FileError error, const std::string &path, const std::string &reason) {
    lastFailure = FileFailure{path, reason};
    return error;
}
