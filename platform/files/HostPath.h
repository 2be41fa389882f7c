#pragma once
// Stored paths keep their backslashes and their code page 850 bytes; a path
// becomes the host's only when a file is opened. "\" is the separator there, so
// "\" alone is the root directory, and every byte from 0x80 up becomes its
// character in UTF-8, the file names' encoding on every current Linux.

#include "platform/files/ShortString.h"

#include <string>

std::string HostPath(const ShortString &storedPath);
