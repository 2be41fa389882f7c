#include "gateway/Retention.h"

#include "gateway/SpoolFolders.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RemoveFilesOlderThan(int dirFd, std::time_t before) {
    int removed = 0;
    for (const std::string &name : DirectoryNames(dirFd)) {
        struct stat status {};
        if (fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A rename sets the file's status change time: that is when the job
        // came into the folder.
        if (std::max(status.st_mtime, status.st_ctime) < before && unlinkat(dirFd, name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}
