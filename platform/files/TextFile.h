#pragma once
// Text files as bytes: reading lines by the program's line-end rules, writing
// new lines that each end in CR LF and read ones as they stood.

#include "platform/files/LineTable.h"
#include "platform/files/SafeFile.h"
#include "platform/files/ShortString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class CtrlZ { IsText, EndsLine };

// Reads lines from a byte buffer. A line ends at CR LF, a lone CR or a lone LF
// (LF CR, CR CR and LF LF are two line ends) and, with CtrlZ::EndsLine, at 0x1A.
// A line keeps its first 255 bytes; the rest of it is skipped. A last line
// without a line end counts; past the end every line reads empty.
class LineReader {
public:
    LineReader(std::string_view bytes, CtrlZ ctrlZ) : bytes_(bytes), ctrlZ_(ctrlZ) {}

    ShortString ReadLine() { return ShortString(NextLine()); }

    // The next line as it stands, before the cut at 255 bytes.
    std::string_view NextLine();

private:
    std::string_view bytes_;
    CtrlZ ctrlZ_;
    std::size_t pos_ = 0;
};

// Every line of `bytes`, as LineReader reads them until the end, but no more
// than `maxLines` + 1 of them; the table keeps `bytes` as its buffer.
LineTable ReadAllLines(ReadBytes bytes, CtrlZ ctrlZ, std::size_t maxLines = SIZE_MAX);

// What a first look through a file finds, reading it through one small buffer
// instead of into memory of its size: how many lines ReadAllLines would find
// in it without a limit, how many bytes it holds (reading stops past
// `maxBytes`), and its first lines, those wholly inside its first 64 KiB, up
// to `keep` + 1 of them. A file shorter than 64 KiB is read whole: `whole`
// then holds, and `first` is all of its lines.
struct LinesGlance {
    std::size_t lines = 0;
    std::size_t bytes = 0;
    bool whole = false;
    LineTable first;
};
// Nothing when the file cannot be read. Reads from the file's start (its
// position stays), as ReadOpenFile.
std::optional<LinesGlance> GlanceAtLines(int fd, std::size_t maxBytes, CtrlZ ctrlZ, std::size_t keep);

// Each line followed by CR LF, nothing else; but a line read from a file and
// left unchanged goes back as it stood there, its line end and the bytes past
// its 255 included (LineTable::ForEachLineAsRead), with CR LF added only where
// it had no line end (and an LF after a lone CR that now stands before an
// LF, which would otherwise read as one line end).
std::string JoinLines(const LineTable &lines);

// How many bytes JoinLines makes of `lines`, without making them.
std::size_t ContentSize(const LineTable &lines);

// The same bytes as JoinLines, handed over in pieces of about a megabyte, so
// that a large table is never joined into one string.
Content LinesContent(const LineTable &lines);

// True when the open file holds `content` and nothing more, compared through
// one small buffer from the file's start (its position stays); nothing when
// the file cannot be read. Cheaper than reading a large file into memory of
// its size, which on a virtual machine first has to be made.
std::optional<bool> FileHolds(int fd, const Content &content);

// The whole content of a file, into memory that is not filled first, or
// nothing when it cannot be opened or read. Of a file longer than `maxBytes`,
// only the first `maxBytes` + 1 bytes are read.
std::optional<ReadBytes> ReadFileRaw(const std::string &hostPath, std::size_t maxBytes = SIZE_MAX - 1);
// The same from a descriptor open for reading, always from the file's start
// (its position stays), so that one descriptor can be read again.
std::optional<ReadBytes> ReadOpenFile(int fd, std::size_t maxBytes);
