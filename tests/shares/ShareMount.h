#pragma once
// A shared spool directory for one test, reached the way a desktop reaches it:
// a local folder, sshfs mounts through an sshd on loopback, a FAT image
// through fusefat, or smbnetfs mounts of a Samba share on loopback (shares.sh
// starts them).
// Everything is stopped and removed when the object goes.

#include <gtest/gtest.h>

#include <string>

enum class ShareKind { Local, Sshfs, Fat, Smb };

const char *ShareName(ShareKind kind);
// The name of a test run once per kind of share.
std::string ShareParamName(const ::testing::TestParamInfo<ShareKind> &info);
// How GoogleTest shows a kind of share as a test's parameter.
void PrintTo(ShareKind kind, std::ostream *out);

// Whether sshfs mounts keep sshfs's cache of file attributes. With it, a
// mount may go on seeing a file's old size for seconds after another mount
// replaced it, and reads through it stop at that size; the README asks for
// -o cache=no on folders that several desktops share.
enum class SshfsCache { Kept, Off };

class ShareMount {
public:
    // Up to `mounts` mounts of the one directory (FAT has one).
    ShareMount(ShareKind kind, int mounts, SshfsCache cache = SshfsCache::Kept);
    ~ShareMount();
    ShareMount(const ShareMount &) = delete;
    ShareMount &operator=(const ShareMount &) = delete;

    // Why the share could not be set up on this machine (no FUSE), or "".
    const std::string &Skipped() const { return skipped_; }
    // What went wrong setting it up otherwise, or "".
    const std::string &Problem() const { return problem_; }

    // A folder for the test's own files, not on the share.
    const std::string &WorkDir() const { return dir_; }
    // The directory as the gateway's machine sees it (on FAT, through the one mount).
    std::string Export() const;
    // The mount that desktop number `desktop` writes through.
    std::string Mount(int desktop) const;

private:
    ShareKind kind_;
    int mounts_;
    SshfsCache cache_;
    std::string dir_;
    std::string skipped_;
    std::string problem_;
};
