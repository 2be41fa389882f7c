/*
 * Fills a table in two ways: reading records positions in the shared buffer, while later changes
 * touch only the copy's own members. OverBuffer comes first, since the other reading calls use the
 * read_ it creates, and FinishReading closes the phase.
 */
#include "platform/files/LineTable.h"

#include <stdexcept>
#include <type_traits>

LineTable::LineTable(std::initializer_list<ShortString> lines) {
    for (const ShortString &line : lines)
        Append(line.bytes());
}

LineTable LineTable::OverBuffer(ReadBytes buffer) {
    if (buffer.size > MaxBufferSize)
        throw std::length_error("LineTable: buffer too large");
    LineTable table;
    table.buffer_ = std::make_shared<const ReadBytes>(std::move(buffer));
    table.read_ = std::make_shared<ReadLines>();
    return table;
}

void LineTable::ReserveFromBuffer(std::size_t lines) {
    read_->starts.reserve(lines);
    read_->lengths.reserve(lines);
}

// The start fits 32 bits because OverBuffer limits the buffer, the cut length fits one byte.
// Starts must ascend: ForEachLineAsRead ends a line at the next one's start.
void LineTable::AppendFromBuffer(std::size_t start, std::size_t length) {
    const std::size_t kept = length < ShortString::MaxLength ? length : ShortString::MaxLength;
    read_->starts.push_back(static_cast<std::uint32_t>(start));
    read_->lengths.push_back(static_cast<std::uint8_t>(kept));
}

void LineTable::FinishReading(std::size_t end, bool lastLineEnded) noexcept {
    read_->end = end;
    read_->lastEnded = lastLineEnded;
    const auto release = [](auto &list) {
        using Value = typename std::decay_t<decltype(list)>::value_type;
        // Capacity, not size, gives the length the block was allocated with.
        ReleaseUnused(list.data(), list.capacity() * sizeof(Value), list.size() * sizeof(Value),
                      LastHugePage::KeepWhole);
    };
    release(read_->starts);
    release(read_->lengths);
}

void LineTable::Append(std::string_view line) {
    const std::size_t start = own_.size();
    const std::string_view kept = line.substr(0, ShortString::MaxLength);
    own_.append(kept);
    // A line of 5 bytes at 300 becomes 300 * 256 + 5 = 76805.
    appended_.push_back(std::uint64_t{start} << 8 | kept.size());
}

void LineTable::Erase(std::size_t i) {
    const std::size_t kept = KeptCount();
    if (i >= kept) {
        // The bytes stay in own_, so the other starts remain right.
        appended_.erase(appended_.begin() + static_cast<std::ptrdiff_t>(i - kept));
        return;
    }
    // The line goes in after the k removed lines before it, with i kept lines
    // before it; every removed line after it has one kept line fewer before it.
    const std::size_t k = RemovedBefore(i);
    removedShift_.insert(removedShift_.begin() + static_cast<std::ptrdiff_t>(k), i);
    for (std::size_t later = k + 1; later < removedShift_.size(); ++later)
        --removedShift_[later];
}

// Compares the kept bytes only: differences past byte 255 or in line ends don't count.
bool operator==(const LineTable &a, const LineTable &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
