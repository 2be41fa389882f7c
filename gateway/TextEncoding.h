#pragma once
// Conversions between the job's code page 850 bytes and UTF-8: UTF-8 is what
// Gammu takes on its command line and what the gateway's own log is written in.

#include <string>
#include <string_view>

// Every byte as its code page 850 character in UTF-8, control bytes included.
std::string Cp850ToUtf8(std::string_view bytes);

// The same for a log line: control bytes (below 0x20 and 0x7F) become "\xNN", so
// that a value from a job cannot end or forge a line.
std::string Cp850ToLogText(std::string_view bytes);

// UTF-8 text as code page 850 bytes; a character that code page 850 lacks, or a
// broken sequence, becomes "?".
std::string Utf8ToCp850(std::string_view text);
