#pragma once
// The send job, the one file the desktop program and the gateway share: four
// or five lines of code page 850, each ending in CR LF, each a fixed key and
// its value byte for byte ("NACHRICHT  = ", "ABSENDER   = ", "EMPFAENGER = ",
// "LOG-DATEI = " only when a log file is named, "AB_UHRZEIT = "). JobBytes
// writes a job, ParseJob reads one and says what is wrong with it; both follow
// the keys and rules below, so neither side can change alone.

#include "platform/files/ShortString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view MessageKey = "NACHRICHT  = ";
constexpr std::string_view SenderKey = "ABSENDER   = ";
constexpr std::string_view RecipientKey = "EMPFAENGER = ";
constexpr std::string_view LogFileKey = "LOG-DATEI = ";
constexpr std::string_view TimeKey = "AB_UHRZEIT = ";
constexpr std::string_view JobLineEnd = "\r\n";

// How many bytes a value may have behind `key`: a line holds at most 255.
constexpr std::size_t RoomBehind(std::string_view key) { return ShortString::MaxLength - key.size(); }

// The largest job file the gateway reads: five lines of 255 bytes and their
// line ends fit many times over.
constexpr std::size_t MaxJobBytes = 4096;

struct ClockTime {
    int hour = 0;
    int minute = 0;
};

// The send time as it stands on the AB_UHRZEIT line: "HH:MM".
ShortString SendTimeText(ClockTime at);
// The time of such a line's value; nothing for anything but "HH:MM" from 00:00
// to 23:59.
std::optional<ClockTime> ParseSendTime(std::string_view text);

// The values on a job's lines.
struct Job {
    ShortString message;
    ShortString sender;
    ShortString recipient;
    ShortString logFile;  // empty: the job has no LOG-DATEI line
    ShortString sendTime; // empty: at once; otherwise "HH:MM"
};

// The job's bytes, each value written as it stands; a line longer than 255
// bytes keeps its first 255.
std::string JobBytes(const Job &job);

struct ParsedJob {
    // Filled as far as the lines stand in the job's layout, also when `problem`
    // says why the job cannot be sent.
    Job job;
    // The send time read from `job.sendTime`; nothing: at once.
    std::optional<ClockTime> sendFrom;
    // Empty for a job that can be sent; otherwise the reason, in German.
    std::string problem;
    // True when the lines have the job's layout, so that `job` holds its values.
    bool laidOut = false;
};

ParsedJob ParseJob(std::string_view bytes);

// A recipient as numbers are typed: digits with "-" and "." between them as
// the user likes, and "+" at most once, in front. Empty for such a number of 1
// to 20 digits, otherwise why it is none, in German.
std::string PhoneNumberProblem(std::string_view number);
bool IsPhoneNumber(std::string_view number);

// The number as it is dialled: its digits alone, a leading "+" kept. Only
// these reach SMSD, so nothing in a job can be read as an option or address
// another service.
std::string DialledNumber(std::string_view number);
