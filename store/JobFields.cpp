/*
 * Checks values before they go into a send job. JobLineOverrun measures the shared state against
 * the room behind each key, and ScheduleTimeOf passes both typed parts through the same digit
 * check before it builds a time. Neither changes the shared state.
 */
#include "store/JobFields.h"

#include "job/JobFormat.h"
#include "state/SharedState.h"

#include <utility>

namespace {

// The length check keeps the value at 99 or less, so the sum cannot overflow. "7" and "07" both
// give 7; "24" with a highest of 23 gives nothing.
std::optional<std::uint16_t> Number(const ShortString &text, std::uint16_t highest) {
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    std::uint16_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    if (value > highest)
        return std::nullopt;
    return value;
}

std::size_t Overrun(std::string_view key, std::size_t valueLength) {
    const std::size_t room = RoomBehind(key);
    // The sizes are unsigned, so they are compared before subtracting: 250 characters in a room of
    // 240 give 10.
    return valueLength > room ? valueLength - room : 0;
}

} // namespace

std::optional<LineOverrun> JobLineOverrun(std::size_t messageLength) {
    const std::pair<JobLine, std::size_t> lines[] = {
        {JobLine::Message, Overrun(MessageKey, messageLength + SettingsRecord.Signature.size())},
        {JobLine::Sender, Overrun(SenderKey, SettingsRecord.SenderNumber.size())},
        {JobLine::Recipient, Overrun(RecipientKey, Recipient.Before(' ').size())},
        {JobLine::LogFile, Overrun(LogFileKey, SettingsRecord.LogFileName.size())},
    };
    // When several lines are too long, the order of the table decides which one is reported.
    for (const auto &[line, by] : lines)
        if (by > 0)
            return LineOverrun{line, by};
    return std::nullopt;
}

std::optional<ShortString> ScheduleTimeOf(const ShortString &hour, const ShortString &minute) {
    const auto h = Number(hour, 23);
    const auto m = Number(minute, 59);
    if (!h || !m)
        return std::nullopt;
    return SendTimeText(ClockTime{*h, *m});
}
