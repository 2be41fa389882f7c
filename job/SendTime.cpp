#include "job/SendTime.h"

#include <algorithm>

namespace {

// The first moment at or after `from` whose local time of day is `at`.
std::time_t NextOccurrence(std::time_t from, ClockTime at) {
    std::tm day{};
    localtime_r(&from, &day);
    for (int days = 0; days < 3; ++days) {
        std::tm candidate = day;
        candidate.tm_mday += days;
        candidate.tm_hour = at.hour;
        candidate.tm_min = at.minute;
        candidate.tm_sec = 0;
        // Let the C library decide whether summer time holds at that moment.
        candidate.tm_isdst = -1;
        const std::time_t moment = std::mktime(&candidate);
        if (moment >= from)
            return moment;
    }
    return from;
}

} // namespace

std::time_t DueTime(std::time_t written, const std::optional<ClockTime> &sendFrom, std::time_t now) {
    if (!sendFrom)
        return std::min(written, now);
    return NextOccurrence(std::min(written, now) - SendTimeGrace, *sendFrom);
}
