/*
 * Runs work in a forked child that has taken on another identity, and passes its result back as
 * the exit code.
 */
#include "AsUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool Become(const Identity &who) {
    umask(who.umask);
    // setuid comes last, because without root the two calls before it would be refused.
    return setgroups(who.groups.size(), who.groups.data()) == 0 && setgid(who.gid) == 0 && setuid(who.uid) == 0 &&
           geteuid() == who.uid;
}

int AsUser(const Identity &who, const std::function<int()> &work) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(Become(who) ? work() & 0xFF : 255);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}
