#pragma once
// The process's local time zone set to one of the test's choice while the
// object lives, and moments given in that local time.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZone {
public:
    explicit TimeZone(const char *zone) {
        const char *old = std::getenv("TZ");
        previous_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone &) = delete;
    TimeZone &operator=(const TimeZone &) = delete;

private:
    std::optional<std::string> previous_;
};

// Today's `hour`:`minute` in the local time zone.
inline std::time_t TodayAt(int hour, int minute) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The time of day of `moment` as a job's send time, "HH:MM".
inline std::string ClockText(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// The first full minute that begins at least 65 seconds from now: a send time
// a running gateway must wake for. Past midnight when ClockText of it is
// smaller than now's.
inline std::time_t NextWholeMinute() {
    const std::time_t now = std::time(nullptr);
    return TodayAt(0, 0) + ((now + 65 - TodayAt(0, 0)) / 60) * 60;
}

// The moment "YYYY-MM-DD HH:MM" in the local time zone.
inline std::time_t LocalMoment(const std::string &at) {
    std::tm local{};
    strptime(at.c_str(), "%Y-%m-%d %H:%M", &local);
    local.tm_isdst = -1;
    return std::mktime(&local);
}
