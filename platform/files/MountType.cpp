#include "platform/files/MountType.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The type of the mount that holds device `device`, or "" if not found.
std::string MountTypeOf(dev_t device) {
    std::FILE *mounts = std::fopen("/proc/self/mountinfo", "re");
    if (!mounts)
        return {};
    const std::string wanted = std::to_string(major(device)) + ':' + std::to_string(minor(device));
    std::string type;
    char *line = nullptr;
    std::size_t size = 0;
    while (type.empty() && ::getline(&line, &size, mounts) > 0) {
        // "<id> <parent> <major:minor> <root> <mount point> ... - <type> <source> ..."
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        while (fields >> field && field != "-") {
        }
        fields >> type;
    }
    std::free(line);
    std::fclose(mounts);
    return type;
}

// The type of the mount that holds `dir` ("ext4", "fuse.sshfs",
// "fuse.smbnetfs"), or "" when it cannot be told.
std::string MountTypeAt(const std::string &dir) {
    struct stat info;
    if (::stat(dir.empty() ? "." : dir.c_str(), &info) != 0)
        return {};
    static std::mutex guard;
    static std::map<dev_t, std::string> known;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = known.find(info.st_dev);
    if (found != known.end())
        return found->second;
    return known.emplace(info.st_dev, MountTypeOf(info.st_dev)).first->second;
}

} // namespace

bool FlushReachesDisk(const std::string &dir) {
    const std::string type = MountTypeAt(dir);
    return type != "fuse.sshfs" && type != "fuse.smbnetfs";
}

bool KeepsExclusiveCreate(const std::string &dir) { return MountTypeAt(dir) != "fuse.smbnetfs"; }
