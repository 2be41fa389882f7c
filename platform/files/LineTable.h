#pragma once
// A list of lines of at most 255 bytes each. The lines read from a file stay in
// the buffer they were read into, and their positions in a list beside it; both
// are shared by every copy of the table and never change once read. A copy
// keeps its own changes on top: the read lines it removed and the lines it
// appended (in a buffer of its own). So handing a table of a million lines to
// a second list costs nothing, and adding or removing a line never copies the
// whole table.

#include "platform/files/LargeBlocks.h"
#include "platform/files/ReadBytes.h"
#include "platform/files/ShortString.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineTable {
public:
    // The largest buffer a table can read its lines from: positions in it are
    // kept in 32 bits.
    static constexpr std::size_t MaxBufferSize = UINT32_MAX;

    LineTable() = default;
    LineTable(std::initializer_list<ShortString> lines);

    // A table that owns `buffer` and holds no lines yet; AppendFromBuffer then
    // adds lines that stand inside it, without copying them. Only while the
    // table is being read, before it is copied or changed. Throws
    // std::length_error for a buffer larger than MaxBufferSize.
    static LineTable OverBuffer(ReadBytes buffer);
    std::string_view Buffer() const {
        return buffer_ ? std::string_view(buffer_->data(), buffer_->size) : std::string_view();
    }
    void ReserveFromBuffer(std::size_t lines) { read_->reserve(lines); }
    void AppendFromBuffer(std::size_t start, std::size_t length);
    // Gives back the room for lines that reading reserved but did not use.
    void ReleaseUnusedRoom() noexcept {
        ReleaseUnused(read_->data(), read_->capacity() * sizeof(Span), read_->size() * sizeof(Span));
    }

    std::size_t size() const { return KeptCount() + appended_.size(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        const std::size_t kept = KeptCount();
        if (i >= kept)
            return std::string_view(own_).substr(appended_[i - kept] >> 8, appended_[i - kept] & 0xFF);
        const Span span = (*read_)[ReadIndex(i)];
        return Buffer().substr(span.start, span.length);
    }
    ShortString Line(std::size_t i) const { return ShortString((*this)[i]); }

    // Appends `line`, cut to its first 255 bytes.
    void Append(std::string_view line);
    void Erase(std::size_t i);

    // Calls `visit` with every line in order, without looking each one up.
    template <typename Visit> void ForEachLine(Visit &&visit) const {
        const std::size_t read = ReadCount();
        const std::string_view buffer = Buffer();
        auto removed = removedShift_.begin();
        for (std::size_t r = 0, kept = 0; r < read; ++r) {
            if (removed != removedShift_.end() && *removed == kept) {
                ++removed;
                continue;
            }
            const Span span = (*read_)[r];
            visit(buffer.substr(span.start, span.length));
            ++kept;
        }
        for (const std::uint64_t span : appended_)
            visit(std::string_view(own_).substr(span >> 8, span & 0xFF));
    }

    // True when both tables are copies of one table read from a file with the
    // same changes on top: their lines are then equal, found without
    // comparing them.
    bool SameCopyAs(const LineTable &other) const {
        return buffer_ == other.buffer_ && read_ == other.read_ && removedShift_ == other.removedShift_ &&
               own_ == other.own_ && appended_ == other.appended_;
    }

    friend bool operator==(const LineTable &a, const LineTable &b);
    friend bool operator!=(const LineTable &a, const LineTable &b) { return !(a == b); }

private:
    std::size_t ReadCount() const { return read_ ? read_->size() : 0; }
    std::size_t KeptCount() const { return ReadCount() - removedShift_.size(); }
    // How many read lines were removed before the i-th line still kept.
    std::size_t RemovedBefore(std::size_t i) const {
        return static_cast<std::size_t>(std::upper_bound(removedShift_.begin(), removedShift_.end(), i) -
                                        removedShift_.begin());
    }
    // The position among the read lines of the i-th line still kept.
    std::size_t ReadIndex(std::size_t i) const { return removedShift_.empty() ? i : i + RemovedBefore(i); }

    // Where a read line stands in the buffer, in five bytes: a table of a
    // million lines is the largest thing the program holds beside the bytes.
    struct __attribute__((packed)) Span {
        std::uint32_t start;
        std::uint8_t length;
    };
    static_assert(sizeof(Span) == 5);

    std::shared_ptr<const ReadBytes> buffer_;
    using Spans = std::vector<Span, BlockAllocator<Span>>;
    std::shared_ptr<Spans> read_;
    // For each read line removed from this copy, in read order, the number of
    // kept lines before it, which maps a kept index to a read one.
    std::vector<std::size_t> removedShift_;
    std::string own_;
    // An appended line: its start in own_ shifted left by 8, its length (at
    // most 255) in the low byte.
    std::vector<std::uint64_t> appended_;
};
