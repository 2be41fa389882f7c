/*
 * Sets up a temporary work folder with one shared directory in it and takes both down again. The
 * constructor makes the folder and, except for a local share, has shares.sh start the mounts; its
 * exit status decides between ready, skipped and failed. The paths handed out are all built from
 * that folder, so a test checks for a skip or a problem before using them.
 */
#include "ShareMount.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

std::string Quoted(const std::string &text) { return "'" + text + "'"; }

// Runs shares.sh; its exit status, with stderr kept in `log`.
int RunScript(const std::string &arguments, const std::string &log) {
    const int status =
        std::system(("bash " + Quoted(SHARES_SCRIPT) + " " + arguments + " 2>" + Quoted(log)).c_str());
    // A script that did not exit normally gives -1, which is neither 0 nor 77 and so counts as a
    // problem.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

const char *ShareName(ShareKind kind) {
    switch (kind) {
    case ShareKind::Local:
        return "Local";
    case ShareKind::Sshfs:
        return "Sshfs";
    case ShareKind::Fat:
        return "Fat";
    case ShareKind::Smb:
        return "Smb";
    }
    return "";
}

std::string ShareParamName(const ::testing::TestParamInfo<ShareKind> &info) { return ShareName(info.param); }

void PrintTo(ShareKind kind, std::ostream *out) { *out << ShareName(kind); }

ShareMount::ShareMount(ShareKind kind, int mounts, SshfsCache cache)
    : kind_(kind), mounts_(kind == ShareKind::Fat ? 1 : mounts), cache_(cache) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quirlpost-share-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        problem_ = "no work folder";
        return;
    }
    // Set only once the folder exists: an empty dir_ tells the destructor that there is nothing to
    // take down.
    dir_ = pattern;
    if (kind_ == ShareKind::Local) {
        std::filesystem::create_directory(dir_ + "/export");
        return;
    }
    const char *command = kind_ == ShareKind::Sshfs ? "sshfs" : kind_ == ShareKind::Fat ? "fat" : "smb";
    const std::string log = dir_ + "/shares.log";
    const std::string uncached = kind_ == ShareKind::Sshfs && cache_ == SshfsCache::Off ? " uncached" : "";
    const int status =
        RunScript(std::string(command) + " " + Quoted(dir_) + " " + std::to_string(mounts_) + uncached, log);
    std::ifstream in(log);
    const std::string said(std::istreambuf_iterator<char>(in), {});
    // Status 77 means this machine cannot offer the share, so the test is skipped rather than
    // failed.
    if (status == 77)
        skipped_ = said;
    else if (status != 0)
        problem_ = "shares.sh " + std::string(command) + " failed (" + std::to_string(status) + "): " + said;
}

ShareMount::~ShareMount() {
    if (dir_.empty())
        return;
    // Runs after a skipped or failed start too, and before the removal, which would otherwise
    // descend into folders still mounted.
    if (kind_ != ShareKind::Local)
        RunScript("down " + Quoted(dir_), "/dev/null");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string ShareMount::Export() const { return dir_ + "/export"; }

std::string ShareMount::Mount(int desktop) const {
    if (kind_ == ShareKind::Local || kind_ == ShareKind::Fat)
        return Export();
    // Desktops count from 0, mount folders from 1, wrapping round: with two mounts, desktops 0, 1
    // and 2 get 1, 2 and 1.
    const std::string number = std::to_string(desktop % mounts_ + 1);
    return kind_ == ShareKind::Smb ? dir_ + "/share" + number : dir_ + "/mnt" + number;
}
