#pragma once
// A test binary that links this file runs a hook inside chosen system calls of
// the code under test, to force a race at the very moment it can happen: right
// before a file is opened for reading, right before or after a rename, right before the
// owner of a new file is set. Each hook runs once and is then cleared, except
// `randomBytes` (stands in for getrandom()) and `clockOffset`, which hold until cleared.

#include <cstddef>
#include <functional>
#include <string>

struct SystemCallHooks {
    // Before open() of `path` for reading only.
    static std::function<void(const std::string &path)> beforeReadOpen;
    // Before rename() or renameat2() onto `to`.
    static std::function<void(const std::string &to)> beforeRename;
    // After a successful rename() or renameat2() onto `to`.
    static std::function<void(const std::string &to)> afterRename;
    // Before fchown() of the open file `fd`.
    static std::function<void(int fd)> beforeFchown;
    // Fills the buffer of every getrandom() call instead of the system.
    static std::function<void(void *buffer, std::size_t length)> randomBytes;
    // When not 0: the next rename() or renameat2() that succeeds answers -1
    // with this errno instead, as when a share's answer gets lost.
    static int lostRenameAnswer;
    // Seconds added to what time() answers, as on a desktop whose clock is wrong.
    static long clockOffset;
    static void Clear();
};
