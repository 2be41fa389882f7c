#pragma once
// Code page 850, the program's single-byte character set. Bytes below 0x80 are
// ASCII (controls included); the table maps all 256 bytes to distinct Unicode
// characters and back.

#include <optional>

char16_t Cp850ToUnicode(unsigned char byte);

// The byte for a Unicode character, or nothing when code page 850 lacks it.
std::optional<unsigned char> Cp850FromUnicode(char16_t character);
