#pragma once
// A list of lines of at most 255 bytes each, stored back to back in one buffer.
// Cheap to fill, copy and free in the hundreds of thousands, as a large address
// book needs.

#include "platform/ShortString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class LineTable {
public:
    LineTable() = default;
    LineTable(std::initializer_list<ShortString> lines);

    // A table that owns `buffer` and holds no lines yet; AppendFromBuffer then
    // adds lines that stand inside it, without copying them.
    static LineTable OverBuffer(std::string buffer);
    std::string_view Buffer() const { return bytes_; }
    void AppendFromBuffer(std::size_t start, std::size_t length);

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(spans_[i] >> 8, spans_[i] & 0xFF);
    }
    ShortString Line(std::size_t i) const { return ShortString((*this)[i]); }

    // Appends `line`, cut to its first 255 bytes.
    void Append(std::string_view line);
    void Erase(std::size_t i);

    friend bool operator==(const LineTable &a, const LineTable &b);
    friend bool operator!=(const LineTable &a, const LineTable &b) { return !(a == b); }

private:
    // Start in the buffer shifted left by 8, length (at most 255) in the low byte.
    std::string bytes_;
    std::vector<std::uint64_t> spans_;
};
