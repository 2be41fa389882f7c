// Preloaded into a gateway run, this stands in for what the test machine
// cannot be:
// - QUIRLPOST_SHIM_NFS_LOCKS=1: flock() behaves as on NFS, where an exclusive
//   lock needs a file open for writing: on any other descriptor it fails with
//   EBADF.
// - QUIRLPOST_SHIM_SWAP_AT_CLAIM=PATH: a hostile spool user who, at the very
//   moment the gateway renames a job out of the spool, swaps PATH (a symbolic
//   link in the spool) with it by RENAME_EXCHANGE; done once.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

bool EndsWithJob(const char *name) {
    const std::size_t length = std::strlen(name);
    return length > 4 && std::strcmp(name + length - 4, ".SMS") == 0;
}

bool swapped = false;

} // namespace

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    const char *nfs = std::getenv("QUIRLPOST_SHIM_NFS_LOCKS");
    if (nfs != nullptr && (operation & LOCK_EX) != 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    return real(fd, operation);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) {
    using Renameat2 = int (*)(int, const char *, int, const char *, unsigned int);
    static const auto real = reinterpret_cast<Renameat2>(dlsym(RTLD_NEXT, "renameat2"));
    const char *swapIn = std::getenv("QUIRLPOST_SHIM_SWAP_AT_CLAIM");
    if (swapIn != nullptr && !swapped && fromDir != toDir && EndsWithJob(from)) {
        swapped = true;
        if (real(AT_FDCWD, swapIn, fromDir, from, RENAME_EXCHANGE) != 0)
            std::perror("QUIRLPOST_SHIM_SWAP_AT_CLAIM");
    }
    return real(fromDir, from, toDir, to, flags);
}
