/*
 * Keeps lines as packed spans: lines read from a file point into a shared buffer, appended ones
 * into own_. Rows count the remaining read lines first, then the appended ones. Erasing leaves the
 * bytes in place: a read line is noted in removed_, an appended one loses its span.
 */
#include "platform/LineTable.h"

LineTable::LineTable(std::initializer_list<ShortString> lines) {
    for (const ShortString &line : lines)
        Append(line.bytes());
}

LineTable LineTable::OverBuffer(std::string buffer) {
    ReadBytes bytes(buffer.size());
    std::copy(buffer.begin(), buffer.end(), bytes.data());
    bytes.size = buffer.size();
    return OverBuffer(std::move(bytes));
}

LineTable LineTable::OverBuffer(ReadBytes buffer) {
    LineTable table;
    table.buffer_ = std::make_shared<const ReadBytes>(std::move(buffer));
    table.read_ = std::make_shared<std::vector<std::uint64_t>>();
    return table;
}

void LineTable::AppendFromBuffer(std::size_t start, std::size_t length) {
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    // Start 10 with length 300 is stored as 10 << 8 | 255, which is 2815; the cut keeps the length
    // out of the start's bits.
    read_->push_back(std::uint64_t{start} << 8 | kept);
}

void LineTable::Append(std::string_view line) {
    const std::size_t start = own_.size();
    const std::string_view kept = line.substr(0, ShortString::MaxLength);
    own_.append(kept);
    appended_.push_back(std::uint64_t{start} << 8 | kept.size());
}

void LineTable::Erase(std::size_t i) {
    // With 5 lines read and 2 removed, row 3 is the first appended line.
    const std::size_t kept = ReadCount() - removed_.size();
    if (i >= kept) {
        appended_.erase(appended_.begin() + static_cast<std::ptrdiff_t>(i - kept));
        return;
    }
    const std::size_t read = ReadIndex(i);
    const auto at = std::lower_bound(removed_.begin(), removed_.end(), read);
    const std::size_t k = static_cast<std::size_t>(at - removed_.begin());
    removed_.insert(at, read);
    removedShift_.insert(removedShift_.begin() + static_cast<std::ptrdiff_t>(k), read - k);
    for (std::size_t later = k + 1; later < removedShift_.size(); ++later)
        --removedShift_[later];
}

bool operator==(const LineTable &a, const LineTable &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
