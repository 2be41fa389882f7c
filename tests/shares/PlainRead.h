#pragma once
// Reading a file on a share with plain system calls: a read that a share
// refuses must not throw inside a forked writer or gateway.

#include <optional>
#include <string>

// The whole file, or nothing when it cannot be opened or read to its end
// (fusefat refuses reads of a file that is being renamed).
std::optional<std::string> PlainRead(const std::string &path);
