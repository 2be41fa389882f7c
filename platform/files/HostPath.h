#pragma once
// Stored paths keep their backslashes; a path becomes the host's only when a file
// is opened. "\" is the separator there, so "\" alone is the root directory.

#include "platform/files/ShortString.h"

#include <string>

std::string HostPath(const ShortString &storedPath);
