/*
 * Converts between code page 850 and UTF-8 one character at a time. Code page bytes leave through
 * AppendUtf8; UTF-8 comes in through NextUtf8, which moves the position forward itself. No
 * conversion reports an error: what cannot be mapped back turns into a question mark.
 */
#include "gateway/TextEncoding.h"

#include "platform/files/Cp850.h"

#include <cstdio>

namespace {

void AppendUtf8(std::string &out, char16_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // A char16_t needs at most three bytes: U+2500 becomes E2 94 80.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The next character of `text` from `pos` on, advancing `pos`; nothing past the
// basic plane or for a broken sequence (then one byte is skipped).
bool NextUtf8(std::string_view text, std::size_t &pos, char16_t &c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    // Continuation bytes and four-byte leads get length 0, so a character past the basic plane is
    // refused byte by byte and ends as four question marks.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return false;
    }
    unsigned value = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Skipping just the lead keeps what follows: C3 41 gives "?" and then "A".
            ++pos;
            return false;
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    c = static_cast<char16_t>(value);
    return true;
}

} // namespace

std::string Cp850ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes)
        AppendUtf8(out, Cp850ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::string Cp850ToLogText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the closing zero: a line feed is
            // logged as \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            AppendUtf8(out, Cp850ToUnicode(byte));
        }
    }
    return out;
}

std::string Utf8ToCp850(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop head has no step because NextUtf8 advances pos by at least one byte even when it
    // fails.
    for (std::size_t pos = 0; pos < text.size();) {
        char16_t c = 0;
        const auto byte = NextUtf8(text, pos, c) ? Cp850FromUnicode(c) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}
