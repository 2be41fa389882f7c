#pragma once
// The names of the program's own scratch files beside the files it writes, so
// that a reader of the directory (the gateway, the clean-up) tells them from
// real files:
//   ".quirlpost-" + 8 letters/digits        a job's content before it gets its name
//   ".quirlpost-save-" + 8 letters/digits   a replacing save of config or adressbuch
//   ".quirlpost-" + final name + ".claim"   a writer's reservation of a final name
// None of them starts with a digit, so none ever looks like a job.

#include <string>

// A fresh temporary name: for a save that replaces a file, or for a new file.
std::string NewTemporaryName(bool replacing);

// A new file's temporary as NewTemporaryName(false) gives it.
bool IsNewFileTemporaryName(const std::string &name);

// The reservation of `name` (a file name without directory).
std::string ClaimNameFor(const std::string &name);
bool IsClaimName(const std::string &name);
