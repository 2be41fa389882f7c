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

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(spans_[i].start, spans_[i].length);
    }
    ShortString Line(std::size_t i) const { return ShortString((*this)[i]); }

    // Appends `line`, cut to its first 255 bytes.
    void Append(std::string_view line);
    void Erase(std::size_t i);
    void ReserveBytes(std::size_t bytes) { bytes_.reserve(bytes); }

    friend bool operator==(const LineTable &a, const LineTable &b);
    friend bool operator!=(const LineTable &a, const LineTable &b) { return !(a == b); }

private:
    struct Span {
        std::uint32_t start;
        std::uint8_t length;
    };
    std::string bytes_;
    std::vector<Span> spans_;
};
