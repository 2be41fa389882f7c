/*
 * Turns a JobStatus and a Heartbeat into lines of text and back. Both writers build their bytes
 * with Line; both parsers first split the bytes with Values and then look fields up by key, so the
 * order of lines does not matter on reading and unknown keys are ignored. StateNames serves both
 * directions, which keeps the written and the recognised state words the same. Nothing is kept
 * between calls.
 */
#include "job/JobStatus.h"

#include <cstdlib>
#include <map>

namespace {

constexpr std::string_view LineEnd = "\r\n";

struct StateName {
    JobState state;
    const char *name;
};
// These words are part of the record: after a change to one, ParseJobStatus refuses records that
// hold the old word. A state without a row here would be written as an empty ZUSTAND and refused
// too.
constexpr StateName StateNames[] = {
    {JobState::Waiting, "wartet"},         {JobState::HandedOver, "uebergeben"},
    {JobState::Sent, "gesendet"},
    {JobState::Failed, "fehlgeschlagen"},  {JobState::Delivered, "zugestellt"},
    {JobState::NotDelivered, "nicht zugestellt"}, {JobState::Unknown, "unbekannt"},
};

// "KEY = value" lines: the key padded as the record writes it, so that a
// record reads like a job.
std::string Line(std::string_view key, std::string_view value) {
    std::string line(key);
    // "UID" gets seven blanks, while "LETZTER_BLICK" with its 13 characters stays as it is.
    if (line.size() < 10)
        line.append(10 - line.size(), ' ');
    line += " = ";
    line += value;
    line += LineEnd;
    return line;
}

// The values by key; a value never holds a line end, so a forged line cannot
// come from one.
std::map<std::string, std::string, std::less<>> Values(std::string_view bytes) {
    std::map<std::string, std::string, std::less<>> values;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(LineEnd);
        const std::string_view line = bytes.substr(0, end);
        // A last line without a line end is still read, and emptying `bytes` then ends the loop.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + LineEnd.size());
        // The first " = " divides the line, so "GRUND      = a = b" gives the value "a = b".
        const std::size_t eq = line.find(" = ");
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        // When a key occurs twice, emplace keeps the first value.
        values.emplace(std::string(key), std::string(line.substr(eq + 3)));
    }
    return values;
}

// A value as it may stand on one line: line breaks become blanks.
std::string OneLine(std::string value) {
    for (char &c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

std::optional<long long> Number(const std::string &text) {
    // Without this check strtoll would read an empty text as 0, and a missing value would pass for
    // a number.
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The number must reach to the end of the text: "12x" gives nothing, not 12.
    if (*end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

bool IsFinal(JobState state, bool reportAwaited) {
    switch (state) {
    case JobState::Waiting:
    case JobState::HandedOver:
        return false;
    case JobState::Sent:
        return !reportAwaited;
    case JobState::Failed:
    case JobState::Delivered:
    case JobState::NotDelivered:
    case JobState::Unknown:
        return true;
    }
    // Reached only by a value outside the enumeration, which counts as final.
    return true;
}

std::string JobStatusBytes(const JobStatus &status) {
    std::string state;
    for (const StateName &named : StateNames)
        if (named.state == status.state)
            state = named.name;
    return Line("AUFTRAG", OneLine(status.job)) + Line("ZUSTAND", state) +
           Line("ZEIT", std::to_string(status.when)) + Line("EMPFAENGER", OneLine(status.number)) +
           Line("GRUND", OneLine(status.reason)) + Line("BERICHT", status.reportAwaited ? "ja" : "nein") +
           Line("REFERENZ", OneLine(status.references)) + Line("SMSD_ID", OneLine(status.smsdId)) + Line("UID", std::to_string(status.uid)) +
           Line("LOG-DATEI", OneLine(status.logFile));
}

std::optional<JobStatus> ParseJobStatus(std::string_view bytes) {
    // Not const, because operator[] adds an empty value for a missing key; missing and empty lines
    // are thus treated alike.
    auto values = Values(bytes);
    JobStatus status;
    status.job = values["AUFTRAG"];
    bool known = false;
    for (const StateName &named : StateNames)
        if (values["ZUSTAND"] == named.name) {
            status.state = named.state;
            known = true;
        }
    const auto when = Number(values["ZEIT"]);
    // Only the job name, a known state and a numeric time are required; other fields fall back to
    // empty, false or -1.
    if (status.job.empty() || !known || !when)
        return std::nullopt;
    status.when = static_cast<std::time_t>(*when);
    status.number = values["EMPFAENGER"];
    status.reason = values["GRUND"];
    status.reportAwaited = values["BERICHT"] == "ja";
    status.references = values["REFERENZ"];
    status.smsdId = values["SMSD_ID"];
    status.uid = static_cast<long>(Number(values["UID"]).value_or(-1));
    status.logFile = values["LOG-DATEI"];
    return status;
}

std::string HeartbeatBytes(const Heartbeat &heartbeat) {
    return Line("LETZTER_BLICK", std::to_string(heartbeat.lastLook)) +
           Line("WARTEND", std::to_string(heartbeat.waiting)) +
           Line("NAECHSTER", heartbeat.waiting > 0 ? std::to_string(heartbeat.nextDue) : std::string()) +
           Line("SMSD", heartbeat.smsd);
}

std::optional<Heartbeat> ParseHeartbeat(std::string_view bytes) {
    auto values = Values(bytes);
    const auto lastLook = Number(values["LETZTER_BLICK"]);
    // Only the time of the last look is required; missing or unreadable counts and times become 0.
    if (!lastLook)
        return std::nullopt;
    Heartbeat heartbeat;
    heartbeat.lastLook = static_cast<std::time_t>(*lastLook);
    heartbeat.waiting = static_cast<long>(Number(values["WARTEND"]).value_or(0));
    heartbeat.nextDue = static_cast<std::time_t>(Number(values["NAECHSTER"]).value_or(0));
    heartbeat.smsd = values["SMSD"];
    return heartbeat;
}
