#include "gateway/SmsdMessageFile.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/TextFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace {

// Far more than the longest message SMSD writes: 255 parts of 160 characters,
// each as hexadecimal twice over.
constexpr std::size_t MaxMessageFileBytes = 1u << 20;

constexpr std::string_view Extension = ".smsbackup";
constexpr std::string_view CopyHeader = "; See ";

// True when `text` begins with the header lines of a copy:
// "; See <Gammu's address> for more info", then "; Saved <time>".
bool BeginsCopy(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string_view tail = " for more info";
    return line.size() > tail.size() && line.substr(line.size() - tail.size()) == tail &&
           text.substr(end + 1, 8) == "; Saved ";
}

bool EndsWith(const std::string &text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// UCS-2 from hexadecimal, four digits a character; nothing when a digit is wrong.
std::optional<std::u16string> FromHex(std::string_view hex) {
    if (hex.size() % 4 != 0)
        return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < hex.size(); i += 4) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = HexDigit(hex[i + k]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        text.push_back(static_cast<char16_t>(value));
    }
    return text;
}

std::string_view ValueOf(std::string_view line) {
    const std::size_t eq = line.find(" = ");
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 3);
}

// The references SMSD noted in the first copy: Gammu 1.42 writes each part's
// reference there, in place of the first "MessageReference" line, and appends
// the rest of the file again behind it; later versions write one copy only.
std::vector<int> FirstCopyReferences(std::string_view content) {
    std::vector<int> references;
    bool inCopy = false;
    for (std::size_t start = 0; start < content.size();) {
        if (content.substr(start, CopyHeader.size()) == CopyHeader && BeginsCopy(content.substr(start))) {
            if (inCopy)
                break;
            inCopy = true;
        }
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, 19) == "MessageReference = ")
            references.push_back(std::atoi(std::string(ValueOf(line)).c_str()));
    }
    return references;
}

} // namespace

std::optional<SmsdFileMessage> ReadSmsdMessageFile(const std::string &path) {
    if (!EndsWith(path, Extension))
        return std::nullopt;
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto bytes = ReadOpenFile(file.get(), MaxMessageFileBytes);
    if (!bytes)
        return std::nullopt;
    const std::string_view content(bytes->data(), std::min(bytes->size, MaxMessageFileBytes));

    // While sending, SMSD writes the whole message again after each part, each
    // copy beginning with Gammu's header comments: the last copy counts. A text
    // is written as comments too, so only both header lines together mark a
    // copy.
    std::size_t from = 0;
    for (std::size_t at = content.find(CopyHeader); at != std::string_view::npos;
         at = content.find(CopyHeader, at + 1))
        if ((at == 0 || content[at - 1] == '\n') && BeginsCopy(content.substr(at)))
            from = at;

    SmsdFileMessage message;
    bool inSection = false;
    bool textOk = true;
    int closed = 0;
    for (std::size_t start = from; start < content.size();) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            inSection = true;
            ++message.parts;
        } else if (!inSection) {
            continue;
        } else if (line.substr(0, 19) == "MessageReference = ") {
            ++closed;
        } else if (line.substr(0, 9) == "Number = ") {
            std::string_view number = ValueOf(line);
            if (number.size() >= 2 && number.front() == '"' && number.back() == '"')
                number = number.substr(1, number.size() - 2);
            message.number = std::string(number);
        } else if (line.size() > 6 && line.substr(0, 4) == "Text" && line[4] >= '0' && line[4] <= '9') {
            const auto part = FromHex(ValueOf(line));
            if (part)
                message.text += *part;
            else
                textOk = false;
        }
    }
    if (!textOk)
        message.text.clear();
    message.complete = message.parts > 0 && closed == message.parts && textOk;
    message.references = FirstCopyReferences(content);
    return message;
}

std::optional<long long> RegularFileSize(const std::string &path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<long long>(info.st_size);
}

bool IsWholeMessage(const SmsdFileMessage &file, const SmsdExpected &expected) {
    return file.complete && file.number == expected.number && file.text == expected.text;
}
