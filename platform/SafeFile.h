#pragma once
// Files that are never seen half-written: the bytes go to a temporary file in the
// target's directory, are flushed to disk, and only then get their final name.

#include <string>
#include <string_view>

enum class FileError { None, NoDirectory, NoPermission, NoSpace, NameTaken, Other };

FileError FileErrorFromErrno(int error);

// A file written in full under a temporary name that starts with a dot and ends
// in random letters and digits. Removed again unless it got its final name.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile();

    // Writes and flushes `bytes` into a new temporary file in `dir` ("" is the
    // current directory, otherwise it ends in '/'). `modeLike` names a file whose
    // permission bits the new file takes over, when it exists.
    FileError Write(const std::string &dir, std::string_view bytes,
                    const std::string &modeLike = std::string());

    // Gives the file the name `path` unless something (a file, a directory, a
    // symbolic link) already has that name: then NameTaken and nothing changes.
    FileError PublishNew(const std::string &path);

    // Gives the file the name `path`, replacing what was there in one step.
    FileError Replace(const std::string &path);

private:
    std::string tempPath_;
};

// Replaces the file at `path` with `bytes` in one step; when `path` is a symbolic
// link, the file it leads to is replaced and the link stays. On failure the old
// file is unchanged.
FileError ReplaceFileSafely(const std::string &path, std::string_view bytes);
