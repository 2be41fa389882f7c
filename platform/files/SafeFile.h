#pragma once
// Files that are never seen half-written: the bytes go to a temporary file in the
// target's directory, are flushed to disk, and only then get their final name;
// the directory is flushed after that, so a name that was reported as written
// survives a power cut. On sshfs and smbnetfs shares the server makes the entry
// itself and the directory flush is left out.

#include "platform/files/FileError.h"
#include "platform/files/FileIdentity.h"

#include <functional>
#include <string>
#include <string_view>

// Hands a file's content to `write` piece by piece, in order; stops and returns
// false as soon as `write` does.
using Content = std::function<bool(const std::function<bool(std::string_view)> &write)>;

// A file written in full under a temporary name (ScratchNames.h). Removed again
// unless it got its final name; when the object goes, without waiting for the
// file's blocks to be freed (RemoveBeside.h).
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile();

    // Writes and flushes `bytes` into a new temporary file in `dir` ("" is the
    // current directory, otherwise it ends in '/'). `like` names a file whose owner, group, access control list,
    // user attributes and permission bits the new file takes over, in that
    // order, where it exists; till then the new file is readable by this user
    // alone (OwnerNotKept, AttributesNotKept when that fails; nothing is
    // written then). Without such a file the mode is 0666 less the umask. The
    // first write into `dir` in a run removes what killed writers left there
    // (StaleFiles.h). A failed write removes its temporary file at once.
    FileError Write(const std::string &dir, std::string_view bytes,
                    const std::string &like = std::string());
    FileError Write(const std::string &dir, const Content &content,
                    const std::string &like = std::string());

    // Gives the file the name `path` unless something (a file, a directory, a
    // symbolic link) already has that name or another writer reserved it: then
    // NameTaken and nothing changes. Works on shares without hard links and
    // without the no-replace rename (ClaimedPublish.h). Uncertain when the
    // answer got lost and the file may stand there; the temporary is kept.
    FileError PublishNew(const std::string &path);

    // Gives the file the name `path`, replacing what was there in one step.
    FileError Replace(const std::string &path);

    // Swaps the file with the one at `path` in one step, so that nothing else
    // can slip in between: afterwards Path() names the file that stood there,
    // to be looked at, until this object goes. Where the file system cannot
    // swap, replaces as Replace does, and Path() is empty.
    FileError Exchange(const std::string &path);

    // The temporary name, empty once the file has its final name.
    const std::string &Path() const { return tempPath_; }

    // The written file as it was before it got its name, from its descriptor.
    const FileIdentity &Identity() const { return identity_; }

private:
    void Discard();

    std::string tempPath_;
    FileIdentity identity_;
};

// The directory part of `path` with its trailing '/', or "" for none.
std::string DirectoryOf(const std::string &path);

// Follows symbolic links from `path` to the name of the file they lead to;
// it stops at a link that the kernel would not follow for this user (one of
// another user in a sticky directory that everyone may write), which
// CheckReplaceable then refuses.
std::string FinalTarget(std::string path);

// None when a file may be put at `target` (no symbolic links followed): nothing
// is there, or a regular file with a single name that this user may read and
// write. Otherwise NotRegularFile, ReadOnly or HardLinked, or NoPermission for
// a symbolic link left at `target`.
FileError CheckReplaceable(const std::string &target);

// Replaces the file at `path` with `bytes` in one step; when `path` is a symbolic
// link, the file it leads to is replaced and the link stays. An existing file is
// replaced only as CheckReplaceable allows, and the new one keeps what it had
// (see StagedFile::Write). On failure the old file is unchanged.
// `written`, where given, gets the new file's identity as it was written.
FileError ReplaceFileSafely(const std::string &path, std::string_view bytes, FileIdentity *written = nullptr);
FileError ReplaceFileSafely(const std::string &path, const Content &content, FileIdentity *written = nullptr);

