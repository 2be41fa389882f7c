#include "platform/files/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Sixteen bytes, compared all at once: GCC and Clang turn these into the
// processor's vector instructions (SSE2, NEON).
using Bytes16 = unsigned char __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first marked byte is found from the low end");

bool IsLineEnd(unsigned char c, CtrlZ ctrlZ) {
    return c == '\r' || c == '\n' || (c == 0x1A && ctrlZ == CtrlZ::EndsLine);
}

// The byte that the vector comparisons look for beside CR and LF: Ctrl-Z where
// it ends a line, else CR again.
unsigned char ThirdLineEnd(CtrlZ ctrlZ) { return ctrlZ == CtrlZ::EndsLine ? 0x1A : '\r'; }

// The position of the first line-end byte at or after `from`, or the size.
// Looks at sixteen bytes at a time and goes byte by byte only in the last
// sixteen.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from, CtrlZ ctrlZ) {
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    const unsigned char third = ThirdLineEnd(ctrlZ);
    std::size_t i = from;
    for (; i + 16 <= size; i += 16) {
        Bytes16 chunk;
        std::memcpy(&chunk, data + i, sizeof chunk);
        // 0xFF in each place that holds a line-end byte, 0 elsewhere.
        const auto ends = (chunk == '\r') | (chunk == '\n') | (chunk == third);
        std::uint64_t low, high;
        std::memcpy(&low, &ends, sizeof low);
        std::memcpy(&high, reinterpret_cast<const unsigned char *>(&ends) + 8, sizeof high);
        if (low != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(low)) / 8;
        if (high != 0)
            return i + 8 + static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
    }
    for (; i < size; ++i)
        if (IsLineEnd(data[i], ctrlZ))
            return i;
    return size;
}

// How many lines end in `size` bytes: every line-end byte ends one, but an LF
// right after a CR (`before` is the byte before the first), since CR LF is one
// line end. Looks at sixteen bytes at a time.
std::size_t CountLineEnds(const unsigned char *data, std::size_t size, unsigned char before, CtrlZ ctrlZ) {
    const unsigned char third = ThirdLineEnd(ctrlZ);
    const auto endsOne = [ctrlZ](unsigned char c, unsigned char previous) {
        return static_cast<std::size_t>(IsLineEnd(c, ctrlZ) && !(c == '\n' && previous == '\r'));
    };
    if (size == 0)
        return 0;
    std::size_t ends = endsOne(data[0], before);
    std::size_t i = 1;
    while (i + 16 <= size) {
        // Each place counts up to 255 before the sum is taken.
        Bytes16 counts{};
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            Bytes16 chunk, previous;
            std::memcpy(&chunk, data + i, sizeof chunk);
            std::memcpy(&previous, data + i - 1, sizeof previous);
            // All bits set in each place where it holds, none elsewhere.
            const auto isEnd = Bytes16((chunk == '\r') | (chunk == '\n') | (chunk == third));
            const auto secondOfPair = Bytes16((chunk == '\n') & (previous == '\r'));
            counts += isEnd & ~secondOfPair & 1;
        }
        for (int place = 0; place < 16; ++place)
            ends += counts[place];
    }
    for (; i < size; ++i)
        ends += endsOne(data[i], data[i - 1]);
    return ends;
}

// Reads into `buffer` from `offset` on until it is full or the file ends: how
// many bytes it got, or -1 when the file cannot be read.
// The buffer that a file is looked through, instead of being read into
// memory of its size.
constexpr std::size_t ReadPieceSize = 64 << 10;

long ReadPiece(int fd, unsigned char *buffer, std::size_t size, std::size_t offset) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::pread(fd, buffer + filled, size - filled, static_cast<off_t>(offset + filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    return static_cast<long>(filled);
}

// The position after the line end at `at`; CR LF is one line end.
std::size_t SkipLineEnd(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size())
        return at;
    const bool cr = bytes[at] == '\r';
    ++at;
    if (cr && at < bytes.size() && bytes[at] == '\n')
        ++at;
    return at;
}

} // namespace

std::string_view LineReader::NextLine() {
    const std::size_t start = pos_;
    const std::size_t end = FindLineEnd(bytes_, start, ctrlZ_);
    pos_ = SkipLineEnd(bytes_, end);
    return bytes_.substr(start, end - start);
}

namespace {

LineTable SplitLines(LineTable lines, CtrlZ ctrlZ, std::size_t maxLines) {
    const std::string_view all = lines.Buffer();
    // Room for a line in every sixteen bytes, up to the limit; an address book's
    // lines, a number and a name, are longer. Sized so, the line positions of a
    // small book stay in small pages, where giving back the rest of a huge
    // page would split it, and shorter lines only make the lists grow.
    lines.ReserveFromBuffer(std::min(all.size() / 16, maxLines) + 1);
    std::size_t pos = 0;
    bool ended = true;
    while (pos < all.size() && lines.size() <= maxLines) {
        const std::size_t end = FindLineEnd(all, pos, ctrlZ);
        lines.AppendFromBuffer(pos, end - pos);
        ended = end < all.size();
        pos = SkipLineEnd(all, end);
    }
    lines.FinishReading(pos, ended);
    return lines;
}

} // namespace

LineTable ReadAllLines(ReadBytes bytes, CtrlZ ctrlZ, std::size_t maxLines) {
    bytes.ReleaseUnused();
    return SplitLines(LineTable::OverBuffer(std::move(bytes)), ctrlZ, maxLines);
}

std::optional<LinesGlance> GlanceAtLines(int fd, std::size_t maxBytes, CtrlZ ctrlZ, std::size_t keep) {
    const std::unique_ptr<unsigned char[]> piece(new unsigned char[ReadPieceSize]);
    LinesGlance glance;
    unsigned char last = 0;
    for (;;) {
        const long got = ReadPiece(fd, piece.get(), ReadPieceSize, glance.bytes);
        if (got < 0)
            return std::nullopt;
        const auto size = static_cast<std::size_t>(got);
        if (glance.bytes == 0) {
            // The lines wholly inside the first piece: up to its last line
            // end, or all of it when it is the whole file.
            glance.whole = size < ReadPieceSize;
            std::size_t through = size;
            if (!glance.whole)
                while (through > 0 && !IsLineEnd(piece[through - 1], ctrlZ))
                    --through;
            ReadBytes first(through);
            std::memcpy(first.data(), piece.get(), through);
            first.size = through;
            glance.first = ReadAllLines(std::move(first), ctrlZ, glance.whole ? SIZE_MAX : keep);
        }
        glance.lines += CountLineEnds(piece.get(), size, last, ctrlZ);
        glance.bytes += size;
        if (size > 0)
            last = piece[size - 1];
        if (size < ReadPieceSize || glance.bytes > maxBytes)
            break;
    }
    // A last line without a line end counts as well.
    if (glance.bytes > 0 && !IsLineEnd(last, ctrlZ))
        ++glance.lines;
    return glance;
}

std::string JoinLines(const LineTable &lines) {
    std::string out;
    LinesContent(lines)([&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

namespace {

// A line that ended in a lone CR, followed in the written file by one that
// begins with LF (the line between them removed), would read as one CR LF and
// lose that line: an LF goes in between.
bool NeedsLineFeedBetween(char last, std::string_view line) {
    return last == '\r' && !line.empty() && line.front() == '\n';
}

char LastWritten(std::string_view line, bool ended) { return ended ? line.back() : '\n'; }

} // namespace

std::size_t ContentSize(const LineTable &lines) {
    std::size_t bytes = 0;
    char last = 0;
    lines.ForEachLineAsRead([&](std::string_view line, bool ended) {
        bytes += NeedsLineFeedBetween(last, line) + line.size() + (ended ? 0 : 2);
        last = LastWritten(line, ended);
    });
    return bytes;
}

Content LinesContent(const LineTable &lines) {
    return [&lines](const std::function<bool(std::string_view)> &write) {
        // One buffer, taken whole at once and filled again for every piece;
        // each line is copied into it once, CR LF after a new one.
        constexpr std::size_t PieceSize = 256 << 10;
        std::vector<char> piece(PieceSize + ShortString::MaxLength + 2);
        std::size_t used = 0;
        bool written = true;
        const auto flush = [&] {
            written = write(std::string_view(piece.data(), used));
            used = 0;
        };
        char last = 0; // the last byte handed on
        lines.ForEachLineAsRead([&](std::string_view line, bool ended) {
            if (!written)
                return;
            if (NeedsLineFeedBetween(last, line))
                piece[used++] = '\n';
            last = LastWritten(line, ended);
            // A line that stood longer than 255 bytes in its file may not fit
            // the buffer: it goes on its own.
            if (line.size() > ShortString::MaxLength + 2) {
                if (used > 0)
                    flush();
                written = written && write(line) && (ended || write("\r\n"));
                return;
            }
            std::memcpy(piece.data() + used, line.data(), line.size());
            used += line.size();
            if (!ended) {
                piece[used++] = '\r';
                piece[used++] = '\n';
            }
            if (used >= PieceSize)
                flush();
        });
        return written && (used == 0 || write(std::string_view(piece.data(), used)));
    };
}

std::optional<bool> FileHolds(int fd, const Content &content) {
    const std::unique_ptr<unsigned char[]> piece(new unsigned char[ReadPieceSize]);
    std::size_t offset = 0;
    bool failed = false;
    const bool same = content([&](std::string_view expected) {
        while (!expected.empty()) {
            const std::size_t size = std::min(expected.size(), ReadPieceSize);
            const long got = ReadPiece(fd, piece.get(), size, offset);
            failed = got < 0;
            if (got != static_cast<long>(size) || std::memcmp(piece.get(), expected.data(), size) != 0)
                return false;
            offset += size;
            expected.remove_prefix(size);
        }
        return true;
    });
    if (failed)
        return std::nullopt;
    if (!same)
        return false;
    // Nothing past the content.
    const long more = ReadPiece(fd, piece.get(), 1, offset);
    if (more < 0)
        return std::nullopt;
    return more == 0;
}

std::optional<ReadBytes> ReadOpenFile(int fd, std::size_t maxBytes) {
    // Reads straight into the buffer, which grows when the file is longer than
    // its size said, up to one byte past the limit.
    const std::size_t cap = maxBytes + 1;
    struct stat info;
    const bool sized = ::fstat(fd, &info) == 0 && info.st_size > 0;
    const std::size_t capacity =
        std::min(cap, sized ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{65536});
    ReadBytes bytes(capacity);
    while (bytes.size < cap) {
        if (bytes.size == bytes.capacity())
            bytes = bytes.Grown(std::min(cap, bytes.capacity() * 2));
        const ssize_t n = ::pread(fd, bytes.data() + bytes.size, bytes.capacity() - bytes.size,
                                  static_cast<off_t>(bytes.size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.size += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::optional<ReadBytes> ReadFileRaw(const std::string &hostPath, std::size_t maxBytes) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    auto bytes = ReadOpenFile(fd, maxBytes);
    ::close(fd);
    return bytes;
}
