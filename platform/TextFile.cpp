#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::string_view LineReader::NextLine() {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size()) {
        const char c = bytes_[pos_];
        if (c == '\r' || c == '\n' || (c == '\x1A' && ctrlZ_ == CtrlZ::EndsLine))
            break;
        ++pos_;
    }
    const std::string_view line = bytes_.substr(start, pos_ - start);
    if (pos_ < bytes_.size()) {
        const bool cr = bytes_[pos_] == '\r';
        ++pos_;
        if (cr && pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    }
    return line;
}

LineTable ReadAllLines(std::string_view bytes, CtrlZ ctrlZ) {
    LineTable lines;
    lines.ReserveBytes(bytes.size());
    LineReader reader(bytes, ctrlZ);
    while (!reader.AtEnd())
        lines.Append(reader.NextLine());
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
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}
