#pragma once
// Other users of the machine, as a test running as root can be them: numeric
// ids that need no account, supplementary groups and a umask of their own.

#include <functional>
#include <sys/types.h>
#include <vector>

struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    mode_t umask = 022;
};

// Becomes `who` in this process for good; false when refused.
bool Become(const Identity &who);

// Runs `work` in a child process that has become `who`; the child's exit code
// is what `work` returns (0 to 255), or 255 when it could not become `who`.
int AsUser(const Identity &who, const std::function<int()> &work);
