#pragma once
// The send job as the desktop program writes it: four or five lines of code
// page 850, each ending in CR LF, with fixed keys ("NACHRICHT  = ",
// "ABSENDER   = ", "EMPFAENGER = ", optionally "LOG-DATEI = ", and
// "AB_UHRZEIT = "). ParseJob reads such bytes and says what is wrong with them.

#include "platform/files/ShortString.h"

#include <optional>
#include <string>
#include <string_view>

// The largest job file the gateway reads: five lines of 255 bytes and their
// line ends fit many times over.
constexpr std::size_t MaxJobBytes = 4096;

struct ClockTime {
    int hour = 0;
    int minute = 0;
};

struct Job {
    ShortString message;
    ShortString sender;
    ShortString recipient;
    ShortString logFile; // empty when the job has no LOG-DATEI line
    std::optional<ClockTime> sendFrom; // nothing: at once
};

struct ParsedJob {
    // Filled as far as the lines stand in the job's layout, also when `problem`
    // says why the job cannot be sent.
    Job job;
    // Empty for a job that can be sent; otherwise the reason, in German.
    std::string problem;
    // True when the lines have the job's layout, so that `job` holds its values.
    bool laidOut = false;
};

ParsedJob ParseJob(std::string_view bytes);

// "+" at most once in front, then 1 to 20 digits: the numbers that are handed
// to SMSD. Anything else could be read as an option or address another service.
bool IsPhoneNumber(std::string_view number);
