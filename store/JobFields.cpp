#include "store/JobFields.h"

#include "job/JobFormat.h"

namespace {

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

} // namespace

std::size_t MessageOverrun(std::size_t messageLength, std::size_t signatureLength) {
    const std::size_t value = messageLength + signatureLength;
    const std::size_t room = RoomBehind(MessageKey);
    return value > room ? value - room : 0;
}

std::optional<ShortString> ScheduleTimeOf(const ShortString &hour, const ShortString &minute) {
    const auto h = Number(hour, 23);
    const auto m = Number(minute, 59);
    if (!h || !m)
        return std::nullopt;
    return SendTimeText(ClockTime{*h, *m});
}
