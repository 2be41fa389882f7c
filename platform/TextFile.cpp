#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ShortString LineReader::ReadLine() {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size()) {
        const char c = bytes_[pos_];
        if (c == '\r' || c == '\n' || (c == '\x1A' && ctrlZ_ == CtrlZ::EndsLine))
            break;
        ++pos_;
    }
    ShortString line(bytes_.substr(start, pos_ - start));
    if (pos_ < bytes_.size()) {
        const bool cr = bytes_[pos_] == '\r';
        ++pos_;
        if (cr && pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    }
    return line;
}

std::vector<ShortString> ReadAllLines(std::string_view bytes, CtrlZ ctrlZ) {
    std::vector<ShortString> lines;
    LineReader reader(bytes, ctrlZ);
    while (!reader.AtEnd())
        lines.push_back(reader.ReadLine());
    return lines;
}

std::string JoinLines(const std::vector<ShortString> &lines) {
    std::string out;
    std::size_t total = 0;
    for (const ShortString &line : lines)
        total += line.size() + 2;
    out.reserve(total);
    for (const ShortString &line : lines) {
        out += line.bytes();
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
