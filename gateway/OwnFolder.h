#pragma once
// The gateway's own folders (in the spool and for the LOG-DATEI files) must be
// its own: a folder that another user made, or that others may write, lets
// them hold back, resend or read every job. Such a folder is refused.

#include <string>

// Empty when the directory open as `fd` belongs to the gateway's user and no
// one else may write it; otherwise why not, naming it as `name`.
std::string ForeignFolderProblem(int fd, const std::string &name);

// The same for a file the gateway writes into: it must be its own, regular
// and of one name only.
std::string ForeignFileProblem(int fd);
