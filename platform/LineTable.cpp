#include "platform/LineTable.h"

LineTable::LineTable(std::initializer_list<ShortString> lines) {
    for (const ShortString &line : lines)
        Append(line.bytes());
}

void LineTable::Append(std::string_view line) {
    line = line.substr(0, ShortString::MaxLength);
    spans_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint8_t>(line.size())});
    bytes_.append(line);
}

void LineTable::Erase(std::size_t i) { spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(i)); }

bool operator==(const LineTable &a, const LineTable &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
