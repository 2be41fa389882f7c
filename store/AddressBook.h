#pragma once
// The address book `adressbuch` in the current directory: one entry per line.

#include "platform/SafeFile.h"
#include "platform/LineTable.h"

#include <optional>

// The entries, read by the line rules with Ctrl-Z as a further line end; nothing
// when FileExists says the file is missing or it cannot be read.
std::optional<LineTable> LoadAddressBook();

// Replaces `adressbuch` by the entries, each followed by CR LF; on failure the old
// file stays whole.
FileError SaveAddressBook(const LineTable &entries);
