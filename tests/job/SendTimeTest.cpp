// When a job falls due: at once without a send time; with one, at that time
// of day's next occurrence from the moment the job was written, in the local
// time of Berlin, across midnight and the changes of summer time.

#include "job/SendTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SendTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *old = std::getenv("TZ");
        previous_ = old ? old : "";
        hadTz_ = old != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::string previous_;
    bool hadTz_ = false;
};

std::time_t Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::string Shown(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m. %H:%M %Z", &local);
    return text;
}

} // namespace

TEST_F(SendTimeTest, WithoutASendTimeAJobIsDueAtOnceWhateverItsFileTimeSays) {
    const std::time_t now = Local(2027, 1, 4, 10, 17);
    EXPECT_LE(DueTime(now - 3600, std::nullopt, now), now);
    // A desktop whose clock runs ten minutes ahead.
    EXPECT_LE(DueTime(now + 600, std::nullopt, now), now);
}

TEST_F(SendTimeTest, ASendTimeMeansItsNextOccurrenceFromTheMomentTheJobWasWritten) {
    const struct {
        const char *what;
        std::time_t written;
        ClockTime at;
        std::time_t due;
    } cases[] = {
        {"later the same day", Local(2027, 1, 4, 10, 17), {18, 0}, Local(2027, 1, 4, 18, 0)},
        {"the next morning", Local(2027, 1, 4, 22, 0), {7, 30}, Local(2027, 1, 5, 7, 30)},
        {"just after midnight", Local(2027, 1, 4, 23, 58), {0, 5}, Local(2027, 1, 5, 0, 5)},
        {"early the next morning", Local(2027, 1, 4, 23, 58), {6, 0}, Local(2027, 1, 5, 6, 0)},
        {"the last day of the year", Local(2027, 12, 31, 23, 0), {8, 0}, Local(2028, 1, 1, 8, 0)},
        {"a few minutes late: meant for now", Local(2027, 1, 4, 18, 3), {18, 0}, Local(2027, 1, 4, 18, 0)},
        {"the edge of the grace", Local(2027, 1, 4, 18, 15), {18, 0}, Local(2027, 1, 4, 18, 0)},
        {"past the grace: tomorrow", Local(2027, 1, 4, 18, 16), {18, 0}, Local(2027, 1, 5, 18, 0)},
        {"written at that very minute", Local(2027, 1, 4, 7, 30), {7, 30}, Local(2027, 1, 4, 7, 30)},
        // Summer time begins at 02:00 on 28 March 2027 in Berlin.
        {"across the start of summer time", Local(2027, 3, 27, 22, 0), {7, 30}, Local(2027, 3, 28, 7, 30)},
        {"an hour that summer time skips", Local(2027, 3, 27, 22, 0), {2, 30}, Local(2027, 3, 28, 3, 30)},
        // It ends at 03:00 on 31 October 2027.
        {"across the end of summer time", Local(2027, 10, 30, 22, 0), {7, 30}, Local(2027, 10, 31, 7, 30)},
    };
    for (const auto &c : cases) {
        const std::time_t now = c.written + 60;
        EXPECT_EQ(Shown(DueTime(c.written, c.at, now)), Shown(c.due)) << c.what;
    }
}

TEST_F(SendTimeTest, AFileTimeAheadOfTheClockHoldsNoJobLongerThanItsTime) {
    const std::time_t now = Local(2027, 1, 4, 10, 0);
    // Written, by a desktop's clock a day ahead, "tomorrow" at 09:00 for 11:00.
    const std::time_t written = Local(2027, 1, 5, 9, 0);
    EXPECT_EQ(Shown(DueTime(written, ClockTime{11, 0}, now)), Shown(Local(2027, 1, 4, 11, 0)));
}
