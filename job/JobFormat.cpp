/*
 * Converts between a Job and the bytes of its file, and checks and normalises phone numbers and
 * send times. JobBytes writes message, sender, recipient, an optional log file and the time, one
 * line each; ParseJob expects the same order. It first splits the bytes with CrLfLines, then
 * checks the key of each line, and only then judges the values, stopping at the first problem it
 * finds.
 */
#include "job/JobFormat.h"

#include <array>
#include <vector>

namespace {

bool StartsWith(std::string_view line, std::string_view key) {
    return line.substr(0, key.size()) == key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits at CR LF. Nothing when a CR or LF stands anywhere else, when the last
// line lacks its CR LF, or when a line is longer than the desktop writes.
std::optional<std::vector<std::string_view>> CrLfLines(std::string_view bytes, std::string &problem) {
    // The lines are views into `bytes`, which must outlive them. Empty input gives no lines and no
    // problem here; ParseJob then refuses it for having fewer than four.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            problem = "letzte Zeile ohne CR LF";
            return std::nullopt;
        }
        // The search stops at whichever of CR or LF comes first, so a lone LF, a lone CR and a
        // reversed pair all fail this comparison.
        if (bytes.substr(end, JobLineEnd.size()) != JobLineEnd) {
            problem = "Zeilenende ist nicht CR LF";
            return std::nullopt;
        }
        // The length excludes the line end. Since a whole line fits a ShortString, the value
        // behind its key is not cut when ParseJob copies it.
        if (end - start > ShortString::MaxLength) {
            problem = "Zeile länger als 255 Zeichen";
            return std::nullopt;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + JobLineEnd.size();
        if (lines.size() > 5) {
            problem = "mehr als fünf Zeilen";
            return std::nullopt;
        }
    }
    return lines;
}

} // namespace

std::optional<ClockTime> ParseSendTime(std::string_view text) {
    // Both hour digits are required: "07:45" gives 7 and 45, while "7:45" is refused for its
    // length.
    if (text.size() != 5 || !IsDigit(text[0]) || !IsDigit(text[1]) || text[2] != ':' || !IsDigit(text[3]) ||
        !IsDigit(text[4]))
        return std::nullopt;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return ClockTime{hour, minute};
}

namespace {

// A line is a short string: a value with no room left behind its key is cut
// at the line's 255th byte.
void AppendLine(std::string &bytes, std::string_view key, const ShortString &value) {
    bytes.append((ShortString(key) + value).bytes());
    bytes.append(JobLineEnd);
}

} // namespace

ShortString SendTimeText(ClockTime at) {
    // The hour and minute must lie between 0 and 99 to give two digits each; 7 and 5 become
    // "07:05". The array has no terminating null, so its size is exactly the five characters.
    const char text[] = {static_cast<char>('0' + at.hour / 10), static_cast<char>('0' + at.hour % 10), ':',
                         static_cast<char>('0' + at.minute / 10), static_cast<char>('0' + at.minute % 10)};
    return ShortString(std::string_view(text, sizeof text));
}

std::string JobBytes(const Job &job) {
    std::string bytes;
    AppendLine(bytes, MessageKey, job.message);
    AppendLine(bytes, SenderKey, job.sender);
    AppendLine(bytes, RecipientKey, job.recipient);
    // The log file line is left out when empty, but the time line is written even without a time:
    // ParseJob tells the two layouts apart by their four or five lines.
    if (!job.logFile.empty())
        AppendLine(bytes, LogFileKey, job.logFile);
    AppendLine(bytes, TimeKey, job.sendTime);
    return bytes;
}

std::string PhoneNumberProblem(std::string_view number) {
    // Only digits count towards the limit, not the separators or the plus: "+49-171.23" has seven.
    std::size_t digits = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (IsDigit(c))
            ++digits;
        else if (c == '+' && i != 0)
            return "Empfänger hat \"+\" nicht am Anfang";
        else if (c != '+' && c != '-' && c != '.')
            return "Empfänger ist keine Rufnummer (erlaubt: Ziffern, - und ., + am Anfang)";
    }
    if (digits == 0)
        return "Empfänger hat keine Ziffern";
    if (digits > 20)
        return "Empfänger hat mehr als 20 Ziffern";
    return std::string();
}

bool IsPhoneNumber(std::string_view number) { return PhoneNumberProblem(number).empty(); }

// Keeps the digits and a leading plus, so "+49-171.23" becomes "+4917123". It does not check the
// number; PhoneNumberProblem does that.
std::string DialledNumber(std::string_view number) {
    std::string dialled;
    for (std::size_t i = 0; i < number.size(); ++i)
        if (IsDigit(number[i]) || (i == 0 && number[i] == '+'))
            dialled += number[i];
    return dialled;
}

ParsedJob ParseJob(std::string_view bytes) {
    ParsedJob parsed;
    if (bytes.size() > MaxJobBytes) {
        parsed.problem = "Datei größer als " + std::to_string(MaxJobBytes) + " Bytes";
        return parsed;
    }
    const auto lines = CrLfLines(bytes, parsed.problem);
    if (!lines)
        return parsed;
    if (lines->size() < 4) {
        parsed.problem = "weniger als vier Zeilen";
        return parsed;
    }
    const bool withLogFile = lines->size() == 5;
    const std::array<std::string_view, 3> heads{MessageKey, SenderKey, RecipientKey};
    for (std::size_t i = 0; i < heads.size(); ++i)
        if (!StartsWith((*lines)[i], heads[i])) {
            parsed.problem = "Zeile " + std::to_string(i + 1) + " beginnt nicht mit \"" +
                             std::string(heads[i]) + "\"";
            return parsed;
        }
    if (withLogFile && !StartsWith((*lines)[3], LogFileKey)) {
        parsed.problem = "Zeile 4 beginnt nicht mit \"" + std::string(LogFileKey) + "\"";
        return parsed;
    }
    // The time is the last line in both layouts, the fourth without a log file and the fifth with
    // one.
    const std::string_view timeLine = lines->back();
    if (!StartsWith(timeLine, TimeKey)) {
        parsed.problem = "Zeile " + std::to_string(lines->size()) + " beginnt nicht mit \"" +
                         std::string(TimeKey) + "\"";
        return parsed;
    }

    Job &job = parsed.job;
    job.message = ShortString((*lines)[0].substr(MessageKey.size()));
    job.sender = ShortString((*lines)[1].substr(SenderKey.size()));
    job.recipient = ShortString((*lines)[2].substr(RecipientKey.size()));
    if (withLogFile)
        job.logFile = ShortString((*lines)[3].substr(LogFileKey.size()));
    // Set before the values are judged: a job with a bad value still comes back with its fields
    // filled and laidOut true, whereas a file with the wrong lines returns earlier without it.
    parsed.laidOut = true;

    job.sendTime = ShortString(timeLine.substr(TimeKey.size()));
    const std::string_view time = job.sendTime.bytes();
    // The first problem wins, and the time is looked at last: sendFrom is set only when everything
    // before it passed. An empty time is no problem and leaves sendFrom untouched; "24:00" is one.
    if (job.message.empty())
        parsed.problem = "kein Text";
    else if (job.message.bytes().find('\0') != std::string::npos)
        parsed.problem = "Nullbyte im Text";
    else if (job.recipient.empty())
        parsed.problem = "kein Empfänger";
    else if (const std::string wrong = PhoneNumberProblem(job.recipient.bytes()); !wrong.empty())
        parsed.problem = wrong;
    else if (!time.empty() && !(parsed.sendFrom = ParseSendTime(time)))
        parsed.problem = "AB_UHRZEIT ist weder leer noch HH:MM zwischen 00:00 und 23:59";
    return parsed;
}
