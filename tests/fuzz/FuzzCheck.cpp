/*
 * Gives the fuzz targets their checks and a scratch directory to work in. The directory is made on
 * the first call and shared by the later inputs of the process, so relative file names land there
 * and each input overwrites the one before.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// Empty until the directory exists, so it also tells whether that was done.
std::string scratch;
void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
} // namespace

void Require(bool holds, const char *what) {
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void RequireStoredValue(std::string_view value, bool ctrlZEndsLine) {
    Require(value.size() <= 255, "value longer than 255 bytes");
    for (const char c : value) {
        Require(c != '\r' && c != '\n', "line end inside a value");
        Require(!ctrlZEndsLine || c != '\x1A', "Ctrl-Z inside an address-book entry");
    }
}

void EnterScratchDirectory() {
    if (!scratch.empty())
        return;
    char pattern[] = "/tmp/quirlpost-fuzz-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
    Require(::mkdtemp(pattern) != nullptr, "cannot make a scratch directory");
    Require(::chdir(pattern) == 0, "cannot enter the scratch directory");
    scratch = pattern;
    std::atexit(RemoveScratch);
}

void WriteWholeFile(const char *name, const unsigned char *data, std::size_t size) {
    FILE *file = std::fopen(name, "wb");
    Require(file != nullptr, "cannot create the input file");
    // An empty input passes too: zero bytes written equals a size of zero.
    Require(std::fwrite(data, 1, size, file) == size, "cannot write the input file");
    Require(std::fclose(file) == 0, "cannot close the input file");
}
