#pragma once
// The five settings in the file `config` of the current directory, one per line.

#include "platform/files/FileError.h"

// Reads `config` into SettingsRecord. False, with the settings untouched, when
// the file is missing or cannot be opened for reading and writing.
bool LoadConfig();

// Writes SettingsRecord to `config`; on failure the old file stays whole.
FileError SaveConfig();
