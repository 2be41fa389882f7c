/*
 * Turns the bytes of a job file into a Job or a German reason why it cannot be sent. ParseJob
 * works in two stages: first the layout (size, line ends, number of lines, keys), where the first
 * error ends the parse, then the values. The values are stored between the two stages, so a job
 * with a bad value still carries its fields for the caller's log.
 */
#include "gateway/JobFormat.h"

#include <array>
#include <vector>

namespace {

// The blanks belong to the keys: "ABSENDER = " with a single blank before the "=" does not match.
constexpr std::string_view MessageKey = "NACHRICHT  = ";
constexpr std::string_view SenderKey = "ABSENDER   = ";
constexpr std::string_view RecipientKey = "EMPFAENGER = ";
constexpr std::string_view LogFileKey = "LOG-DATEI = ";
constexpr std::string_view TimeKey = "AB_UHRZEIT = ";

// substr stops at the line's end, so a line shorter than the key compares unequal and needs no
// length check of its own.
bool StartsWith(std::string_view line, std::string_view key) {
    return line.substr(0, key.size()) == key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits at CR LF. Nothing when a CR or LF stands anywhere else, when the last
// line lacks its CR LF, or when a line is longer than the desktop writes.
std::optional<std::vector<std::string_view>> CrLfLines(std::string_view bytes, std::string &problem) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            problem = "letzte Zeile ohne CR LF";
            return std::nullopt;
        }
        // Refuses a lone LF, a CR before anything but LF, and a CR as the very last byte; the
        // bounds test comes first so that the byte after the CR is read only if there is one.
        if (bytes[end] != '\r' || end + 1 >= bytes.size() || bytes[end + 1] != '\n') {
            problem = "Zeilenende ist nicht CR LF";
            return std::nullopt;
        }
        // The limit holds for the whole line, key included: with the 13 bytes of "NACHRICHT  = ",
        // 242 are left for the text.
        if (end - start > ShortString::MaxLength) {
            problem = "Zeile länger als 255 Zeichen";
            return std::nullopt;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
        if (lines.size() > 5) {
            problem = "mehr als fünf Zeilen";
            return std::nullopt;
        }
    }
    return lines;
}

// The length is tested first, which keeps the fixed positions in range. "07:05" gives 7 and 5;
// "7:05" fails on its length and "24:00" on the hour.
std::optional<ClockTime> ParseClockTime(std::string_view text) {
    if (text.size() != 5 || !IsDigit(text[0]) || !IsDigit(text[1]) || text[2] != ':' || !IsDigit(text[3]) ||
        !IsDigit(text[4]))
        return std::nullopt;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return ClockTime{hour, minute};
}

} // namespace

bool IsPhoneNumber(std::string_view number) {
    // Only one "+" is taken off, so "++1" fails at the digit test and "+" alone is empty and
    // refused. The sign does not count towards the 20.
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    if (number.empty() || number.size() > 20)
        return false;
    for (const char c : number)
        if (!IsDigit(c))
            return false;
    return true;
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
    // The fifth line can only be LOG-DATEI, which stands fourth; the time line is last either way,
    // at index 3 or 4.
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
    // Set before the values are checked: a job refused for its recipient, for example, can still
    // have the refusal written to its LOG-DATEI.
    parsed.laidOut = true;

    // The first failing test gives the reason. The last one also stores sendFrom, so the time is
    // parsed only when text and recipient are good; an empty time leaves sendFrom unset.
    const std::string_view time = timeLine.substr(TimeKey.size());
    if (job.message.empty())
        parsed.problem = "kein Text";
    else if (job.message.bytes().find('\0') != std::string::npos)
        parsed.problem = "Nullbyte im Text";
    else if (job.recipient.empty())
        parsed.problem = "kein Empfänger";
    else if (!IsPhoneNumber(job.recipient.bytes()))
        parsed.problem = "Empfänger ist keine Rufnummer (erlaubt: + und bis zu 20 Ziffern)";
    else if (!time.empty() && !(job.sendFrom = ParseClockTime(time)))
        parsed.problem = "AB_UHRZEIT ist weder leer noch HH:MM zwischen 00:00 und 23:59";
    return parsed;
}
