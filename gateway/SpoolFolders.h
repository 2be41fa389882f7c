#pragma once
// The spool directory and the four folders the gateway keeps in it:
// "in-arbeit" (jobs taken by a gateway and not yet finished, or waiting for
// SMSD to take them), "erledigt" (jobs handed to SMSD), "fehler" (jobs that
// cannot be sent) and "status" (each job's fate, for its writer to read, and
// the gateway's heartbeat). Every step works on directory descriptors and never follows
// a symbolic link, so a name swapped in the spool cannot send the gateway
// elsewhere.

#include "platform/files/FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char *WorkFolder = "in-arbeit";
constexpr const char *DoneFolder = "erledigt";
constexpr const char *FailedFolder = "fehler";

struct SpoolFolders {
    FileDescriptor spool;
    FileDescriptor work;
    FileDescriptor done;
    FileDescriptor failed;
    FileDescriptor status;
};

// A name the desktop program gives its jobs: 4 to 8 digits and ".SMS".
bool IsJobName(std::string_view name);

// Opens the spool directory and its folders, making the folders that are
// missing. Nothing, with the reason in `problem`, when the spool directory is
// missing or a folder cannot be made, is not a directory of its own, belongs to
// another user or may be written by others.
std::optional<SpoolFolders> OpenSpoolFolders(const std::string &spoolPath, std::string &problem);

// The names in a directory, "." and ".." left out.
std::vector<std::string> DirectoryNames(int dirFd);

// Moves `from` out of `fromDir` into `toDir` as `stem` + `extension`, or as
// `stem` + "-2" + `extension` and so on when that name is taken: never over an
// existing file. The name it got, or nothing with errno set.
std::optional<std::string> MoveToFreeName(int fromDir, const std::string &from, int toDir, const std::string &stem,
                                          const std::string &extension);

