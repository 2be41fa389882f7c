// Any bytes as a send job: the reader never reads past them, refuses with a
// reason or returns values that the job format can hold, and a job it accepts
// reads back the same when written out again as the desktop writes it.

#include "FuzzCheck.h"
#include "job/JobFormat.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string Written(const Job &job, bool withLogFile, std::string_view time) {
    std::string bytes = "NACHRICHT  = " + job.message.bytes() + "\r\nABSENDER   = " + job.sender.bytes() +
                        "\r\nEMPFAENGER = " + job.recipient.bytes() + "\r\n";
    if (withLogFile)
        bytes += "LOG-DATEI = " + job.logFile.bytes() + "\r\n";
    return bytes + "AB_UHRZEIT = " + std::string(time) + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const ParsedJob parsed = ParseJob(bytes);
    if (!parsed.laidOut) {
        Require(!parsed.problem.empty(), "a job out of the layout without a reason");
        return 0;
    }
    for (const ShortString *value : {&parsed.job.message, &parsed.job.sender, &parsed.job.recipient,
                                     &parsed.job.logFile})
        RequireStoredValue(value->bytes());
    if (!parsed.problem.empty())
        return 0;
    Require(!parsed.job.message.empty(), "accepted without a text");
    Require(IsPhoneNumber(parsed.job.recipient.bytes()), "accepted a recipient that is no number");
    Require(parsed.job.message.bytes().find('\0') == std::string::npos, "accepted a NUL byte");
    std::string time;
    if (parsed.sendFrom) {
        const ClockTime at = *parsed.sendFrom;
        Require(at.hour >= 0 && at.hour <= 23 && at.minute >= 0 && at.minute <= 59, "time out of range");
        time = {static_cast<char>('0' + at.hour / 10), static_cast<char>('0' + at.hour % 10), ':',
                static_cast<char>('0' + at.minute / 10), static_cast<char>('0' + at.minute % 10)};
    }
    // An accepted job has only CR LF line ends, and five lines with a LOG-DATEI.
    const bool withLogFile = std::count(bytes.begin(), bytes.end(), '\n') == 5;
    Require(Written(parsed.job, withLogFile, time) == bytes, "an accepted job does not read back as written");
    return 0;
}
