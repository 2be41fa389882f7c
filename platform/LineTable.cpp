#include "platform/LineTable.h"

LineTable::LineTable(std::initializer_list<ShortString> lines) {
    for (const ShortString &line : lines)
        Append(line.bytes());
}

LineTable LineTable::OverBuffer(std::string buffer) {
    LineTable table;
    table.shared_ = std::make_shared<const std::string>(std::move(buffer));
    return table;
}

std::vector<std::uint64_t> &LineTable::Spans() {
    if (!spans_)
        spans_ = std::make_shared<std::vector<std::uint64_t>>();
    else if (spans_.use_count() > 1)
        spans_ = std::make_shared<std::vector<std::uint64_t>>(*spans_);
    return *spans_;
}

void LineTable::AppendFromBuffer(std::size_t start, std::size_t length) {
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    Spans().push_back(std::uint64_t{start} << 8 | kept);
}

void LineTable::Append(std::string_view line) {
    const std::size_t start = own_.size();
    const std::string_view kept = line.substr(0, ShortString::MaxLength);
    own_.append(kept);
    Spans().push_back(OwnBuffer | std::uint64_t{start} << 8 | kept.size());
}

void LineTable::Erase(std::size_t i) {
    std::vector<std::uint64_t> &spans = Spans();
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
}

bool operator==(const LineTable &a, const LineTable &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
