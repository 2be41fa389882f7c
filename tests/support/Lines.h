#pragma once
// A line table as plain strings, for comparing with a list in a test.

#include "platform/files/LineTable.h"

#include <string>
#include <vector>

inline std::vector<std::string> Strings(const LineTable &lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back(std::string(lines[i]));
    return out;
}
