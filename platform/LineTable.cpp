#include "platform/LineTable.h"

LineTable::LineTable(std::initializer_list<ShortString> lines) {
    for (const ShortString &line : lines)
        Append(line.bytes());
}

LineTable LineTable::OverBuffer(std::string buffer) {
    LineTable table;
    table.bytes_ = std::move(buffer);
    return table;
}

void LineTable::AppendFromBuffer(std::size_t start, std::size_t length) {
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    spans_.push_back(std::uint64_t{start} << 8 | kept);
}

void LineTable::Append(std::string_view line) {
    const std::size_t start = bytes_.size();
    bytes_.append(line.substr(0, ShortString::MaxLength));
    AppendFromBuffer(start, line.size());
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
