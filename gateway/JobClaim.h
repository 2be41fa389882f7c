#pragma once
// Taking a job so that exactly one gateway hands it over. A job is taken by
// locking its file (flock) and, for a job still in the spool, renaming it into
// "in-arbeit" under a new name; the lock lasts until the job has left
// "in-arbeit". A job in "in-arbeit" whose file no one locks was left there by a
// gateway that stopped half-way, or is waiting for another try; any gateway may
// take it. After the lock is held, the name is checked to still lead to the
// locked file, so a job another gateway has just finished is never taken again;
// after the rename, the name in "in-arbeit" is checked to lead to it too, and
// anything else that a spool user swapped in at that moment goes back.

#include "platform/files/FileDescriptor.h"
#include "gateway/SpoolFolders.h"

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>

struct ClaimedJob {
    FileDescriptor file;  // locked while this object lives
    std::string name;     // its name in "in-arbeit"
    std::string stem;     // the name without ".SMS" or ".SMS.uebergabe"
    uid_t owner = 0;      // the user who wrote it, whose LOG-DATEI it names
    bool handingOver = false; // named ".SMS.uebergabe": a hand-over had begun
    bool handedOver = false;  // named ".SMS.uebergeben": SMSD holds it
};

// Names in "in-arbeit": "<stem>.SMS" for a taken job, "<stem>.SMS.uebergabe"
// while it is being handed to SMSD, and "<stem>_<SMSD id>.SMS.uebergeben" for
// one that SMSD holds and that could not yet be moved into "erledigt".
constexpr const char *TakenExtension = ".SMS";
constexpr const char *HandingOverExtension = ".SMS.uebergabe";
constexpr const char *HandedOverExtension = ".SMS.uebergeben";
// The file in "in-arbeit" whose lock one gateway holds while it hands a job over.
constexpr const char *HandOverLockName = ".uebergabe-sperre";

// How a job's file is opened, besides for reading or writing: no symbolic
// link followed, no waiting on a FIFO, no terminal taken over.
constexpr int JobOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The hand-over's lock file, made where it is missing, open for reading and
// writing (as NFS needs for an exclusive lock).
FileDescriptor OpenHandOverLock(const SpoolFolders &folders);

// Takes the job `name` from the spool, open as `file` and seen with `seen`.
// Nothing when another gateway has it, or it is gone; then `problem` tells
// what the log should say: why the job cannot be locked, or that something
// else was swapped in under its name and moved back into the spool.
std::optional<ClaimedJob> ClaimSpoolJob(const SpoolFolders &folders, const std::string &name, FileDescriptor file,
                                        const struct stat &seen, std::string &problem);

// The name a job had in the spool, from its stem in "in-arbeit" (the moment
// it was taken, that name's digits, and what came after): the name its
// writer knows it by.
std::string SpoolNameOf(const std::string &stem);

// The stem of a job's name in "in-arbeit"; nothing for a name that is none.
std::optional<std::string> LeftJobStem(const std::string &name);

// Takes the job `name` that lies in "in-arbeit" with no gateway holding it;
// `problem` as for ClaimSpoolJob.
std::optional<ClaimedJob> TakeLeftJob(const SpoolFolders &folders, const std::string &name, std::string &problem);
