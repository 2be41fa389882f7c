#pragma once
// Invariants that every fuzz target checks; a broken one is a finding.

#include <cstddef>
#include <string_view>

// Reports `what` and aborts, so that libFuzzer keeps the input.
void Require(bool holds, const char *what);

// At most 255 bytes and no CR or LF (nor, with `ctrlZEndsLine`, Ctrl-Z).
void RequireStoredValue(std::string_view value, bool ctrlZEndsLine = false);

// Makes a fresh temporary directory the current directory, once per process.
void EnterScratchDirectory();

void WriteWholeFile(const char *name, const unsigned char *data, std::size_t size);
