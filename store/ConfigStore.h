#pragma once
// The five settings in the file `config` of the current directory, one per line.

#include "platform/files/FileError.h"

#include <cstddef>

// The largest `config` the program reads. A saved one is at most 1031 bytes;
// a larger file is not one of ours and is left alone.
constexpr std::size_t MaxConfigBytes = 4096;

// Reads `config` into SettingsRecord. False, with the settings untouched, when
// the file is missing, cannot be opened for reading and writing, or is larger
// than MaxConfigBytes (then LastFileFailure says so).
bool LoadConfig();

// Why `config`, which is there, cannot be used (see WhyNotUsable, and
// TooLarge above MaxConfigBytes); None when it is missing or usable.
FileError WhyConfigUnusable();

// Writes SettingsRecord to `config`; on failure the old file stays whole. A file
// larger than MaxConfigBytes is never replaced (TooLarge). Where another
// desktop replaced the file since this program loaded or saved it, a setting
// not changed here takes what that desktop saved, in the file and in
// SettingsRecord, and `tookInChanges` says so. Saves of several desktops run
// one after the other (SaveLock.h); Busy when another one holds the file too
// long. A replacement within the same second and of the same size is not seen
// on shares whose files have no inode numbers of their own and whole-second
// times (sshfs).
FileError SaveConfig(bool *tookInChanges = nullptr);
