/*
 * Turns a stored path into the host's form byte by byte, without checking that it exists.
 */
#include "platform/files/HostPath.h"

#include "platform/files/Cp850.h"

namespace {

// Expects 0x80 or above, since HostPath copies ASCII itself. U+00FC takes the two-byte form and
// gives C3 BC.
void AppendUtf8(std::string &out, char16_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string HostPath(const ShortString &storedPath) {
    std::string path;
    for (const char c : storedPath.bytes()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\')
            path += '/';
        else if (byte < 0x80)
            path += c;
        else
            AppendUtf8(path, Cp850ToUnicode(byte));
    }
    return path;
}
