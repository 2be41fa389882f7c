#pragma once
// A byte string of at most 255 bytes. Every stored value of the program is one;
// building or joining a longer value keeps its first 255 bytes.

#include <cstddef>
#include <string>
#include <string_view>

class ShortString {
public:
    static constexpr std::size_t MaxLength = 255;

    ShortString() = default;
    ShortString(const char *text) : ShortString(std::string_view(text)) {}
    ShortString(std::string_view bytes);
    ShortString(const std::string &bytes) : ShortString(std::string_view(bytes)) {}

    ShortString &operator+=(const ShortString &tail);
    friend ShortString operator+(ShortString head, const ShortString &tail) { return head += tail; }
    friend bool operator==(const ShortString &a, const ShortString &b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const ShortString &a, const ShortString &b) { return !(a == b); }

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    char operator[](std::size_t i) const { return bytes_[i]; }
    char back() const { return bytes_.back(); }
    const std::string &bytes() const { return bytes_; }

    // The text before the first occurrence of `stop`, or the whole text.
    ShortString Before(char stop) const;

private:
    std::string bytes_;
};
