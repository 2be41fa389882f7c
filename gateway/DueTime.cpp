#include "gateway/DueTime.h"

std::time_t DueTime(std::time_t written, const std::optional<ClockTime> &sendFrom) {
    if (!sendFrom)
        return written;
    std::tm day{};
    localtime_r(&written, &day);
    day.tm_hour = sendFrom->hour;
    day.tm_min = sendFrom->minute;
    day.tm_sec = 0;
    // Let the C library decide whether summer time holds at that moment.
    day.tm_isdst = -1;
    return std::mktime(&day);
}
