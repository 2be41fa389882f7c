#pragma once
// Files that are never seen half-written: the bytes go to a temporary file in the
// target's directory, are flushed to disk, and only then get their final name;
// the directory is flushed after that, so a name that was reported as written
// survives a power cut.

#include "platform/files/FileError.h"

#include <functional>
#include <string>
#include <string_view>

// Hands a file's content to `write` piece by piece, in order; stops and returns
// false as soon as `write` does.
using Content = std::function<bool(const std::function<bool(std::string_view)> &write)>;

// A file written in full under a temporary name ".quirlpost-" and eight random
// letters and digits. Removed again unless it got its final name.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile();

    // Writes and flushes `bytes` into a new temporary file in `dir` ("" is the
    // current directory, otherwise it ends in '/'). `like` names a file whose
    // permission bits, owner and group the new file takes over, where it exists
    // and the process may set them. Temporary files of this program in `dir`
    // that are more than an hour old are removed first: their writer was killed.
    FileError Write(const std::string &dir, std::string_view bytes,
                    const std::string &like = std::string());
    FileError Write(const std::string &dir, const Content &content,
                    const std::string &like = std::string());

    // Gives the file the name `path` unless something (a file, a directory, a
    // symbolic link) already has that name: then NameTaken and nothing changes.
    FileError PublishNew(const std::string &path);

    // Gives the file the name `path`, replacing what was there in one step.
    FileError Replace(const std::string &path);

private:
    std::string tempPath_;
};

// Replaces the file at `path` with `bytes` in one step; when `path` is a symbolic
// link, the file it leads to is replaced and the link stays. An existing file is
// replaced only when it is a regular file that this user may read and write
// (ReadOnly, NotRegularFile otherwise). On failure the old file is unchanged.
FileError ReplaceFileSafely(const std::string &path, std::string_view bytes);
FileError ReplaceFileSafely(const std::string &path, const Content &content);

