/*
 * Clears a directory of scratch files that killed writers left behind. Both entry points share one
 * scan: the first takes new files' temporaries and claims, once per directory in a run, the second
 * claims alone, on every call. `now` must come from the clock that stamps the files, or ages are
 * misjudged.
 */
#include "platform/files/StaleFiles.h"

#include "platform/files/ScratchNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Test and mark are one step under the lock, so two threads never both get true. Paths compare as
// spelled: "" and "./" count as two.
bool FirstVisit(const std::string &dir) {
    static std::mutex guard;
    static std::set<std::string> visited;
    const std::lock_guard<std::mutex> lock(guard);
    return visited.insert(dir).second;
}

} // namespace

namespace {

// Removes the regular files in `dir` older than an hour by `now` whose names
// `matches` takes.
int RemoveStale(const std::string &dir, std::time_t now, bool (*matches)(const std::string &)) {
    DIR *listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!listing)
        return 0;
    const std::time_t cutoff = now - StaleScratchSeconds;
    int removed = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!matches(name))
            continue;
        struct stat info;
        // A link is not followed, so it fails the regular-file test and stays. A file stamped
        // exactly at the cutoff stays too.
        if (::fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_mtime < cutoff && ::unlinkat(::dirfd(listing), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

bool IsScratchOfNewFile(const std::string &name) { return IsNewFileTemporaryName(name) || IsClaimName(name); }

} // namespace

void RemoveStaleScratchFilesOnce(const std::string &dir, std::time_t now) {
    if (FirstVisit(dir))
        RemoveStale(dir, now, IsScratchOfNewFile);
}

int RemoveStaleClaims(const std::string &dir, std::time_t now) { return RemoveStale(dir, now, IsClaimName); }
