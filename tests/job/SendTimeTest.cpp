// When a job falls due: at once without a send time; with one, at that time
// of day's next occurrence from the moment the job was written, in the local
// time of Berlin, across midnight and the changes of summer time.

#include "job/SendTime.h"
#include "support/TimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SendTimeTest : public ::testing::Test {
protected:
    const TimeZone berlin_{"Europe/Berlin"};
};

std::string Shown(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m. %H:%M %Z", &local);
    return text;
}

} // namespace

TEST_F(SendTimeTest, WithoutASendTimeAJobIsDueAtOnceWhateverItsFileTimeSays) {
    const std::time_t now = LocalMoment("2027-01-04 10:17");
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
        {"later the same day", LocalMoment("2027-01-04 10:17"), {18, 0}, LocalMoment("2027-01-04 18:00")},
        {"the next morning", LocalMoment("2027-01-04 22:00"), {7, 30}, LocalMoment("2027-01-05 07:30")},
        {"just after midnight", LocalMoment("2027-01-04 23:58"), {0, 5}, LocalMoment("2027-01-05 00:05")},
        {"early the next morning", LocalMoment("2027-01-04 23:58"), {6, 0}, LocalMoment("2027-01-05 06:00")},
        {"the last day of the year", LocalMoment("2027-12-31 23:00"), {8, 0}, LocalMoment("2028-01-01 08:00")},
        {"a few minutes late: meant for now", LocalMoment("2027-01-04 18:03"), {18, 0}, LocalMoment("2027-01-04 18:00")},
        {"the edge of the grace", LocalMoment("2027-01-04 18:15"), {18, 0}, LocalMoment("2027-01-04 18:00")},
        {"past the grace: tomorrow", LocalMoment("2027-01-04 18:16"), {18, 0}, LocalMoment("2027-01-05 18:00")},
        {"written at that very minute", LocalMoment("2027-01-04 07:30"), {7, 30}, LocalMoment("2027-01-04 07:30")},
        // Summer time begins at 02:00 on 28 March 2027 in Berlin.
        {"across the start of summer time", LocalMoment("2027-03-27 22:00"), {7, 30}, LocalMoment("2027-03-28 07:30")},
        {"an hour that summer time skips", LocalMoment("2027-03-27 22:00"), {2, 30}, LocalMoment("2027-03-28 03:30")},
        // It ends at 03:00 on 31 October 2027.
        {"across the end of summer time", LocalMoment("2027-10-30 22:00"), {7, 30}, LocalMoment("2027-10-31 07:30")},
    };
    for (const auto &c : cases) {
        const std::time_t now = c.written + 60;
        EXPECT_EQ(Shown(DueTime(c.written, c.at, now)), Shown(c.due)) << c.what;
    }
}

TEST_F(SendTimeTest, AFileTimeAheadOfTheClockHoldsNoJobLongerThanItsTime) {
    const std::time_t now = LocalMoment("2027-01-04 10:00");
    // Written, by a desktop's clock a day ahead, "tomorrow" at 09:00 for 11:00.
    const std::time_t written = LocalMoment("2027-01-05 09:00");
    EXPECT_EQ(Shown(DueTime(written, ClockTime{11, 0}, now)), Shown(LocalMoment("2027-01-04 11:00")));
}
