// When a job falls due, by the local time of the day it was written.

#include "gateway/DueTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DueTimeTest : public ::testing::Test {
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

    static std::time_t Local(int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    std::string previous_;
    bool hadTz_ = false;
};

} // namespace

TEST_F(DueTimeTest, WithoutASendTimeAJobIsDueWhenWritten) {
    const std::time_t written = Local(2024, 5, 3, 10, 17);
    EXPECT_EQ(DueTime(written, std::nullopt), written);
}

TEST_F(DueTimeTest, ASendTimeMeansThatTimeOnTheDayTheJobWasWritten) {
    const struct {
        std::time_t written;
        ClockTime at;
        std::time_t due;
    } cases[] = {
        {Local(2024, 5, 3, 10, 17), {18, 0}, Local(2024, 5, 3, 18, 0)},
        // Written at 19:00 for 18:00: the moment has passed, so the job is due.
        {Local(2024, 5, 3, 19, 0), {18, 0}, Local(2024, 5, 3, 18, 0)},
        {Local(2024, 5, 3, 23, 59), {0, 0}, Local(2024, 5, 3, 0, 0)},
        // Summer time begins at 02:00 on 31 March 2024 in Berlin; 01:30 is before it.
        {Local(2024, 3, 31, 0, 10), {1, 30}, Local(2024, 3, 31, 1, 30)},
        {Local(2024, 3, 31, 0, 10), {23, 0}, Local(2024, 3, 31, 0, 10) + (23 * 60 - 10) * 60 - 3600},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DueTime(c.written, c.at), c.due);
    }
}
