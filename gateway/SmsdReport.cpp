/*
 * Turns one file of SMSD's inbox into a StatusReport and decides whether two spellings of a phone
 * number mean the same recipient. ReadStatusReport opens and checks the file, walks its "key =
 * value" lines once and has GammuTime and FromHex decode the values that need it; a report comes
 * back only when the required lines were found. SameRecipient compares digits alone and shares no
 * state with the reading.
 */
#include "gateway/SmsdReport.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/TextFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace {

// A report is a few short lines; anything far larger is no report.
constexpr std::size_t MaxReportBytes = 64 * 1024;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

// Gammu's "Text00": UTF-16 as hexadecimal, four digits a character; the
// verdicts are ASCII words.
std::string FromHex(std::string_view hex) {
    std::string text;
    // A tail of fewer than four digits is dropped. "00440065" gives "De"; a character from 0x80 up
    // becomes "?", which no verdict word contains.
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
        const unsigned long value = std::strtoul(std::string(hex.substr(i, 4)).c_str(), nullptr, 16);
        text.push_back(value < 0x80 ? static_cast<char>(value) : '?');
    }
    return text;
}

// Gammu's "20270104T143353", local time, or UTC with a "Z" behind.
std::optional<std::time_t> GammuTime(std::string_view text) {
    if (text.size() < 15 || text[8] != 'T')
        return std::nullopt;
    std::tm moment{};
    const auto number = [&text](std::size_t at, std::size_t length) {
        return std::atoi(std::string(text.substr(at, length)).c_str());
    };
    // The columns are fixed: "20270104T143353" gives tm_year 127, tm_mon 0, tm_mday 4 and the time
    // 14:33:53.
    moment.tm_year = number(0, 4) - 1900;
    moment.tm_mon = number(4, 2) - 1;
    moment.tm_mday = number(6, 2);
    moment.tm_hour = number(9, 2);
    moment.tm_min = number(11, 2);
    moment.tm_sec = number(13, 2);
    // A negative value lets mktime work out whether summer time applied at that moment.
    moment.tm_isdst = -1;
    return text.size() > 15 && text[15] == 'Z' ? timegm(&moment) : std::mktime(&moment);
}

std::string Digits(const std::string &number) {
    std::string digits;
    for (const char c : number)
        if (c >= '0' && c <= '9')
            digits += c;
    // Without its leading zeros "0171…" begins at "171…" and "0049171…" at "49171…"; a number of
    // zeros alone becomes empty.
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

bool EndsWith(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::optional<StatusReport> ReadStatusReport(const std::string &path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOFOLLOW refuses a
    // link as the last part of the path. Type and size are asked of the open descriptor, so they
    // belong to the very file that is read.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > MaxReportBytes)
        return std::nullopt;
    const auto bytes = ReadOpenFile(file.get(), MaxReportBytes);
    if (!bytes)
        return std::nullopt;
    const std::string_view content(bytes->data(), std::min(bytes->size, MaxReportBytes));
    StatusReport report;
    report.file = path.substr(path.find_last_of('/') + 1);
    bool isReport = false;
    std::optional<std::time_t> submitted;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view line = Trimmed(content.substr(start, end - start));
        start = end + 1;
        // A key with an empty value is skipped here: Trimmed has already taken the blank behind
        // its "=", so " = " is not found.
        const std::size_t eq = line.find(" = ");
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 3);
        if (key == "PDU")
            isReport = value == "Status_Report";
        else if (key == "Number" && value.size() >= 2 && value.front() == '"' && value.back() == '"')
            report.number = std::string(value.substr(1, value.size() - 2));
        else if (key == "MessageReference")
            report.reference = std::atoi(std::string(value).c_str());
        else if (key == "DateTime")
            submitted = GammuTime(value);
        else if (key == "Text00") {
            const std::string verdict = FromHex(value);
            report.verdict = verdict == "Delivered" ? StatusReport::Verdict::Delivered
                             : verdict == "Failed"  ? StatusReport::Verdict::Failed
                             : verdict == "Pending" ? StatusReport::Verdict::Pending
                                                    : StatusReport::Verdict::Unknown;
        }
    }
    // An absent or unfamiliar verdict does not reject the report, it stays Unknown. A missing
    // MessageReference leaves the reference at -1 and does reject it.
    if (!isReport || !submitted || report.reference < 0 || report.number.empty())
        return std::nullopt;
    report.submitted = *submitted;
    return report;
}

bool SameRecipient(const std::string &reported, const std::string &dialled) {
    const std::string a = Digits(reported), b = Digits(dialled);
    // Six digits at least, so that no short number matches any long one.
    if (a.size() < 6 || b.size() < 6)
        return false;
    // The longer number must end with the shorter: "+491712345678" becomes "491712345678",
    // "01712345678" becomes "1712345678", and the first ends with the second.
    return a.size() >= b.size() ? EndsWith(a, b) : EndsWith(b, a);
}
