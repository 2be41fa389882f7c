/*
 * Splits text into lines, joins lines again and loads a file's bytes whole. LineReader and
 * ReadAllLines share one scan: FindLineEnd tells where a line stops and SkipLineEnd where the next
 * one starts, so both split the same bytes alike.
 */
#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The position of the first line-end byte at or after `from`, or the size.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from, CtrlZ ctrlZ) {
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const bool ctrlZEnds = ctrlZ == CtrlZ::EndsLine;
    std::size_t i = from;
    for (; i < bytes.size(); ++i) {
        const unsigned char c = data[i];
        // The first comparison dismisses ordinary text with a single test.
        if (c <= 0x1A && (c == '\r' || c == '\n' || (c == 0x1A && ctrlZEnds)))
            break;
    }
    return i;
}

// The position after the line end at `at`; CR LF is one line end.
std::size_t SkipLineEnd(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size())
        return at;
    // In "ab\r\ncd" the line end is at 2 and the next line starts at 4; "\n\r" counts as two line
    // ends.
    const bool cr = bytes[at] == '\r';
    ++at;
    if (cr && at < bytes.size() && bytes[at] == '\n')
        ++at;
    return at;
}

} // namespace

// Once the bytes are used up this returns an empty view, just as for a blank line, and pos_ stays
// at the size.
std::string_view LineReader::NextLine() {
    const std::size_t start = pos_;
    const std::size_t end = FindLineEnd(bytes_, start, ctrlZ_);
    pos_ = SkipLineEnd(bytes_, end);
    return bytes_.substr(start, end - start);
}

LineTable ReadAllLines(std::string bytes, CtrlZ ctrlZ) {
    LineTable lines = LineTable::OverBuffer(std::move(bytes));
    // The view must come from the table's buffer, since `bytes` has been moved from.
    const std::string_view all = lines.Buffer();
    // A final line end opens no further line: "a\r\n" gives one line, empty input none.
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t end = FindLineEnd(all, pos, ctrlZ);
        lines.AppendFromBuffer(pos, end - pos);
        pos = SkipLineEnd(all, end);
    }
    return lines;
}

std::string JoinLines(const LineTable &lines) {
    std::string out;
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        total += lines[i].size() + 2;
    out.reserve(total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> ReadFileBytes(const std::string &hostPath) {
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO without a writer.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    struct stat info;
    // The size is only a hint for the reservation; the loop reads until read() returns 0, even if
    // the file has grown.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            // What was read before the error is dropped, so a caller never gets part of a file.
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}
