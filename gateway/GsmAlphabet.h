#pragma once
// Which texts go as GSM 7-bit and which need UCS-2: a text goes as GSM 7-bit
// only when every one of its characters has a form in the GSM default alphabet
// or its extension table, so that no character is lost or replaced.

#include <string_view>

// True when every byte of the code page 850 text `bytes` stands for a character
// of the GSM default alphabet or its extension table.
bool FitsGsm7(std::string_view bytes);
