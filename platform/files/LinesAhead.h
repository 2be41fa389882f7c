#pragma once
// Lines that are still being read: how many there are, the first of them, and
// a call that waits for all of them. A list can show its first rows and the
// right scroll range before a large file is in memory.

#include "platform/files/LineTable.h"

#include <cstddef>
#include <functional>
#include <optional>

struct LinesAhead {
    std::size_t count = 0;
    LineTable first;
    // All the lines, or nothing when they could not be read. They may differ
    // from `count` and `first` where the file changed in the meantime. Empty
    // when `first` holds all the lines.
    std::function<std::optional<LineTable>()> all;
};
