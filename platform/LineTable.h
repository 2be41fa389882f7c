#pragma once
// A list of lines of at most 255 bytes each. The lines read from a file stay in
// the buffer they were read into, shared by every copy of the table; lines
// appended later go to a buffer of the table's own. Copies share the list of
// line positions too until one of them changes it, so handing a table of a
// million lines to a second list costs nothing.

#include "platform/ShortString.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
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
    std::string_view Buffer() const { return shared_ ? std::string_view(*shared_) : std::string_view(); }
    void AppendFromBuffer(std::size_t start, std::size_t length);

    std::size_t size() const { return spans_ ? spans_->size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        const std::uint64_t span = (*spans_)[i];
        const std::string_view buffer = (span & OwnBuffer) ? std::string_view(own_) : Buffer();
        return buffer.substr((span & ~OwnBuffer) >> 8, span & 0xFF);
    }
    ShortString Line(std::size_t i) const { return ShortString((*this)[i]); }

    // Appends `line`, cut to its first 255 bytes.
    void Append(std::string_view line);
    void Erase(std::size_t i);

    friend bool operator==(const LineTable &a, const LineTable &b);
    friend bool operator!=(const LineTable &a, const LineTable &b) { return !(a == b); }

private:
    // A line's span: start in its buffer shifted left by 8, length (at most 255)
    // in the low byte, and the top bit set for a line in the table's own buffer.
    static constexpr std::uint64_t OwnBuffer = std::uint64_t{1} << 63;

    std::vector<std::uint64_t> &Spans();

    std::shared_ptr<const std::string> shared_;
    std::string own_;
    std::shared_ptr<std::vector<std::uint64_t>> spans_;
};
