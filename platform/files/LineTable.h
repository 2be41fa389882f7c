#pragma once
// A list of lines of at most 255 bytes each. The lines read from a file stay in
// the buffer they were read into, whole, and their positions in a list beside it; both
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
    void ReserveFromBuffer(std::size_t lines);
    void AppendFromBuffer(std::size_t start, std::size_t length);
    // Ends the reading: the last read line's bytes in the buffer run up to
    // `end`, and `lastLineEnded` tells whether a line end is among them (a
    // file's last line may have none). Gives back the room for lines that
    // reading reserved but did not use. A table read without it takes its
    // last line to run to the buffer's end, line end included.
    void FinishReading(std::size_t end, bool lastLineEnded) noexcept;

    std::size_t size() const { return KeptCount() + appended_.size(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        const std::size_t kept = KeptCount();
        if (i >= kept)
            return std::string_view(own_).substr(appended_[i - kept] >> 8, appended_[i - kept] & 0xFF);
        return ReadLine(ReadIndex(i));
    }
    ShortString Line(std::size_t i) const { return ShortString((*this)[i]); }

    // Appends `line`, cut to its first 255 bytes.
    void Append(std::string_view line);
    void Erase(std::size_t i);

    // Calls `visit` with every line in order, without looking each one up.
    template <typename Visit> void ForEachLine(Visit &&visit) const {
        ForEachKeptRead([&](std::size_t r) { visit(ReadLine(r)); });
        for (const std::uint64_t span : appended_)
            visit(std::string_view(own_).substr(span >> 8, span & 0xFF));
    }

    // Calls `visit(bytes, ended)` with every line as it is to be written
    // back: a read line as it stands in the buffer, from its start up to the
    // next read line's start, with its own line end and every byte past the
    // 255 kept; an appended line as it is. `ended` tells whether the bytes end
    // in a line end already. So a line nobody changed goes back into its file
    // byte for byte.
    template <typename Visit> void ForEachLineAsRead(Visit &&visit) const {
        const std::size_t read = ReadCount();
        const std::string_view buffer = Buffer();
        ForEachKeptRead([&](std::size_t r) {
            const bool last = r + 1 == read;
            const std::size_t end = last ? std::min(read_->end, buffer.size()) : read_->starts[r + 1];
            visit(buffer.substr(read_->starts[r], end - read_->starts[r]), !last || read_->lastEnded);
        });
        for (const std::uint64_t span : appended_)
            visit(std::string_view(own_).substr(span >> 8, span & 0xFF), false);
    }

    // The index of the first line from `begin` on, and before `end`, for
    // which `test` holds, or `end`. Goes through the read lines without
    // looking each one up, for searches over a million lines, also in a copy
    // that lines were removed from: between two removed lines, the kept ones
    // follow each other among the read ones.
    template <typename Test> std::size_t FindLine(std::size_t begin, std::size_t end, Test &&test) const {
        std::size_t i = begin;
        if (read_) {
            const char *const bytes = buffer_->data();
            const std::uint32_t *const starts = read_->starts.data();
            const std::uint8_t *const lengths = read_->lengths.data();
            const std::size_t kept = std::min(end, KeptCount());
            // Read lines removed before the i-th kept one.
            std::size_t removed = i < kept ? RemovedBefore(i) : 0;
            while (i < kept) {
                const std::size_t runEnd =
                    removed < removedShift_.size() ? std::min(kept, removedShift_[removed]) : kept;
                for (; i < runEnd; ++i)
                    if (test(std::string_view(bytes + starts[i + removed], lengths[i + removed])))
                        return i;
                while (removed < removedShift_.size() && removedShift_[removed] <= i)
                    ++removed;
            }
        }
        for (; i < end; ++i)
            if (test((*this)[i]))
                return i;
        return end;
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
    // Calls `visit(r)` with the position among the read lines of every read
    // line this copy kept, in order.
    template <typename Visit> void ForEachKeptRead(Visit &&visit) const {
        const std::size_t read = ReadCount();
        auto removed = removedShift_.begin();
        for (std::size_t r = 0, kept = 0; r < read; ++r) {
            if (removed != removedShift_.end() && *removed == kept) {
                ++removed;
                continue;
            }
            visit(r);
            ++kept;
        }
    }

    std::size_t ReadCount() const { return read_ ? read_->starts.size() : 0; }
    std::string_view ReadLine(std::size_t r) const { return Buffer().substr(read_->starts[r], read_->lengths[r]); }
    std::size_t KeptCount() const { return ReadCount() - removedShift_.size(); }
    // How many read lines were removed before the i-th line still kept.
    std::size_t RemovedBefore(std::size_t i) const {
        return static_cast<std::size_t>(std::upper_bound(removedShift_.begin(), removedShift_.end(), i) -
                                        removedShift_.begin());
    }
    // The position among the read lines of the i-th line still kept.
    std::size_t ReadIndex(std::size_t i) const { return removedShift_.empty() ? i : i + RemovedBefore(i); }

    // Where the read lines stand in the buffer, in five bytes a line (a table
    // of a million lines is the largest thing the program holds beside the
    // bytes): their starts and their lengths in two lists of their own, so that
    // every value is read whole from an aligned place and a search goes
    // through both in order.
    struct ReadLines {
        std::vector<std::uint32_t, BlockAllocator<std::uint32_t>> starts;
        std::vector<std::uint8_t, BlockAllocator<std::uint8_t>> lengths;
        // Where the last read line's bytes end, and whether with a line end.
        std::size_t end = SIZE_MAX;
        bool lastEnded = true;
    };

    std::shared_ptr<const ReadBytes> buffer_;
    std::shared_ptr<ReadLines> read_;
    // For each read line removed from this copy, in read order, the number of
    // kept lines before it, which maps a kept index to a read one.
    std::vector<std::size_t> removedShift_;
    std::string own_;
    // An appended line: its start in own_ shifted left by 8, its length (at
    // most 255) in the low byte.
    std::vector<std::uint64_t> appended_;
};
