#pragma once
// Taking a job so that exactly one gateway hands it over. A job is taken by
// locking its file (flock) and, for a job still in the spool, renaming it into
// "in-arbeit" under a new name; the lock lasts until the job has left
// "in-arbeit". A job in "in-arbeit" whose file no one locks was left there by a
// gateway that stopped half-way, or is waiting for another try; any gateway may
// take it. After the lock is held, the name is checked to still lead to the
// locked file, so a job another gateway has just finished is never taken again.

#include "platform/files/FileDescriptor.h"
#include "gateway/SpoolFolders.h"

#include <optional>
#include <string>
#include <sys/stat.h>

struct ClaimedJob {
    FileDescriptor file;  // locked while this object lives
    std::string name;     // its name in "in-arbeit"
    std::string stem;     // the name without ".SMS" or ".SMS.uebergabe"
    bool handingOver = false; // named ".SMS.uebergabe": a hand-over had begun
    bool handedOver = false;  // named ".SMS.uebergeben": SMSD holds it
};

// Names in "in-arbeit": "<stem>.SMS" for a taken job, "<stem>.SMS.uebergabe"
// while it is being handed to SMSD, and "<stem>_<SMSD id>.SMS.uebergeben" for
// one that SMSD holds and that could not yet be moved into "erledigt".
constexpr const char *TakenExtension = ".SMS";
constexpr const char *HandingOverExtension = ".SMS.uebergabe";
constexpr const char *HandedOverExtension = ".SMS.uebergeben";

// Takes the job `name` from the spool, open as `file` and seen with `seen`.
// Nothing when another gateway has it, or it is gone.
std::optional<ClaimedJob> ClaimSpoolJob(const SpoolFolders &folders, const std::string &name, FileDescriptor file,
                                        const struct stat &seen);

// The stem of a job's name in "in-arbeit"; nothing for a name that is none.
std::optional<std::string> LeftJobStem(const std::string &name);

// Takes the job `name` that lies in "in-arbeit" with no gateway holding it.
std::optional<ClaimedJob> TakeLeftJob(const SpoolFolders &folders, const std::string &name);
