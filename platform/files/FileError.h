#pragma once
// What can go wrong when the program writes or reads one of its files, and the
// path and system reason of the last such failure, which the windows report.

#include <string>

enum class FileError {
    None,
    NoDirectory,
    NoPermission,
    NoSpace,
    NameTaken,
    ReadOnly,      // an existing file that this user may not write or read
    NotRegularFile, // a directory, device, FIFO or socket stands at the name
    TooLarge,      // a file too large to load, which is therefore never replaced
    NoSpoolPath,   // no directory for jobs is set
    PathTooLong,   // directory and job name do not fit into 255 bytes
    OwnerNotKept,  // a new file could not get the owner and group of the old one
    AttributesNotKept, // nor its access control list or user attributes
    HardLinked,    // the file has further names, which a replacement would cut off
    Busy,          // the file kept changing while it was being saved
    Disconnected,  // the share that holds the file cannot be reached
    Uncertain,     // the last step may have taken place: the answer got lost
    Vanished,      // the written file was removed by someone else before it got its name
    Other
};

FileError FileErrorFromErrno(int error);

// The path and the system's reason of the last failure that a function of
// the file layer (or a caller through RecordFailure) returned.
struct FileFailure {
    std::string path;
    std::string reason;
};
const FileFailure &LastFileFailure();
FileError RecordFailure(FileError error, const std::string &path, const std::string &reason);
