#pragma once
// Removing the last name of a large file frees its blocks in the same call: a
// millisecond or two for a few megabytes. A save that has put its new file in
// place need not wait for the old one to be freed.

#include <string>

// Removes the name `path` at once (a symbolic link itself, not what it leads
// to) and leaves the freeing of the file it named to a thread of its own, or
// does it here where no thread can be started. Should the program end in
// between, the system frees the file as it closes the program's files.
void RemoveFreeingBeside(const std::string &path);
