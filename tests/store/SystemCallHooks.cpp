/*
 * Defines open(), rename(), renameat2(), fchown(), getrandom() and time() inside the test binary,
 * so that calls bound to these names arrive here first. Except for time(), which works out its own
 * answer, and getrandom() while its hook is set, each wrapper passes the call on to the next
 * definition of the same name. The hooks are static variables shared by the whole process: a test
 * sets them, runs the code under test and calls Clear(), so that no later test inherits them.
 */
#include "SystemCallHooks.h"

#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <utility>

std::function<void(const std::string &)> SystemCallHooks::beforeReadOpen;
std::function<void(const std::string &)> SystemCallHooks::beforeRename;
std::function<void(const std::string &)> SystemCallHooks::afterRename;
std::function<void(int)> SystemCallHooks::beforeFchown;
std::function<void(void *, std::size_t)> SystemCallHooks::randomBytes;
long SystemCallHooks::clockOffset = 0;
int SystemCallHooks::lostRenameAnswer = 0;

void SystemCallHooks::Clear() {
    beforeReadOpen = nullptr;
    beforeRename = nullptr;
    afterRename = nullptr;
    beforeFchown = nullptr;
    randomBytes = nullptr;
    clockOffset = 0;
    lostRenameAnswer = 0;
}

namespace {

// RTLD_NEXT searches only behind the object this code is in; a plain lookup by name could find the
// wrapper again and recurse without end.
template <typename Function> Function Real(const char *name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Runs a set hook once; it is cleared first, so that its own calls pass.
template <typename Hook, typename... Args> void Fire(Hook &hook, Args &&...args) {
    if (!hook)
        return;
    // Moved to a local, the callable stays alive while it runs, and a hook that sets itself again
    // takes effect for the following call.
    auto once = std::move(hook);
    hook = nullptr;
    once(std::forward<Args>(args)...);
}

// A successful rename whose answer the hook says got lost.
int Answer(int result) {
    // A rename that really failed keeps its own errno and leaves the lost answer pending. With EIO
    // set, the next successful rename moves the file yet returns -1 with EIO; the one after it
    // returns 0 again.
    if (result != 0 || SystemCallHooks::lostRenameAnswer == 0)
        return result;
    errno = SystemCallHooks::lostRenameAnswer;
    SystemCallHooks::lostRenameAnswer = 0;
    return -1;
}

} // namespace

extern "C" int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    // O_RDONLY is 0 on Linux, so it can't be tested as a bit; the access mode has to be masked out
    // and compared.
    if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY))
        Fire(SystemCallHooks::beforeReadOpen, std::string(path));
    static const auto real = Real<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

extern "C" int rename(const char *from, const char *to) {
    Fire(SystemCallHooks::beforeRename, std::string(to));
    static const auto real = Real<int (*)(const char *, const char *)>("rename");
    const int result = real(from, to);
    if (result == 0)
        Fire(SystemCallHooks::afterRename, std::string(to));
    // Last of all, so that nothing the afterRename hook calls can overwrite the errno set here.
    return Answer(result);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) {
    Fire(SystemCallHooks::beforeRename, std::string(to));
    static const auto real = Real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        Fire(SystemCallHooks::afterRename, std::string(to));
    return Answer(result);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
    Fire(SystemCallHooks::beforeFchown, fd);
    static const auto real = Real<int (*)(int, uid_t, gid_t)>("fchown");
    return real(fd, owner, group);
}

extern "C" ssize_t getrandom(void *buffer, size_t length, unsigned flags) {
    // Reports the full length whatever the hook did, so the hook has to fill the whole buffer.
    if (SystemCallHooks::randomBytes) {
        SystemCallHooks::randomBytes(buffer, length);
        return static_cast<ssize_t>(length);
    }
    static const auto real = Real<ssize_t (*)(void *, size_t, unsigned)>("getrandom");
    return real(buffer, length, flags);
}

extern "C" time_t time(time_t *result) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Only this answer shifts; times the file system stamps on files do not. With 7200, a file
    // written just now looks two hours old.
    const time_t shifted = now.tv_sec + SystemCallHooks::clockOffset;
    if (result)
        *result = shifted;
    return shifted;
}
