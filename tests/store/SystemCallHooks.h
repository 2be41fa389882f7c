#pragma once
// A test binary that links this file runs a hook inside chosen system calls of
// the code under test, to force a race at the very moment it can happen: right
// before a file is opened for reading, right before or after a rename, right before the
// owner of a new file is set. Each hook runs once and is then cleared.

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
    static void Clear();
};
