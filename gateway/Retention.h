#pragma once
// Finished jobs are kept for a while, for the administrator to look into, and
// then removed: a job holds a private message, and the folders would grow
// without end.

#include <ctime>

// Removes the regular files in the directory open as `dirFd` that have not
// changed since `before` (their last change of content or of name, whichever
// is later: moving a job into the folder counts). The number removed.
int RemoveFilesOlderThan(int dirFd, std::time_t before);
