#include "core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

using sxv::core::Timer;
using sxv::core::Timestamp;

namespace {

// Durations must not follow the wall clock, which can be stepped while a command runs.
static_assert(Timer::Clock::is_steady, "Timer must measure on a monotonic clock");

TEST(Timer, ReportsTheTimeSinceItWasMadeWhateverItsSpan)
{
    const Timer noSpan(0.0);
    const Timer tenSeconds(10.0);
    EXPECT_NEAR(tenSeconds.deadline - noSpan.deadline, 10.0, 0.1);

    Timer::sleep(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The upper bound leaves 5 s for a busy machine's scheduling: enough to hold there, and
    // still far below what a timer counting in the wrong unit would report.
    for (const Timer* timer : {&noSpan, &tenSeconds}) {
        EXPECT_GE(timer->elapsedSeconds(), 1.5);
        EXPECT_LT(timer->elapsedSeconds(), 6.5);
        EXPECT_GE(timer->elapsedMicroseconds(), 1.5e6);
        EXPECT_LT(timer->elapsedMicroseconds(), 6.5e6);
    }
}

TEST(Timer, MicrosecondsAndSecondsAgree)
{
    const Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The seconds are read between two readings of the microseconds, so they must lie between
    // them however long the machine pauses the test; each microsecond reading rounds both
    // its ends to whole microseconds (1 us either way).
    const double micro = timer.elapsedMicroseconds();
    const double sec = timer.elapsedSeconds();
    const double later = timer.elapsedMicroseconds();
    EXPECT_GE(micro, 20000.0);
    EXPECT_GE(sec * 1e6, micro - 1.0);
    EXPECT_LE(sec * 1e6, later + 1.0);
    EXPECT_EQ(micro, static_cast<double>(static_cast<int64_t>(micro))); // whole microseconds
}

Timestamp at(int32_t month, int32_t day, int32_t year, int32_t hour, int32_t minute, int32_t second)
{
    Timestamp t;
    t.month = month;
    t.day = day;
    t.year = year;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.fraction = 0;
    return t;
}

TEST(Timestamp, TextForms)
{
    struct Case {
        Timestamp stamp;
        bool fileNameSafe;
        bool withDate;
        const char* text;
    };
    const Timestamp march = at(3, 7, 2024, 9, 5, 3);
    const Case cases[] = {
        {march, false, true, "03/07/2024 09:05:03:00"},
        {march, true, true, "03-07-2024_09-05-03-00"},
        {march, false, false, "09:05:03:00"},
        {march, true, false, "09-05-03-00"},
        {at(12, 31, 12345, 23, 59, 59), false, true, "12/31/12345 23:59:59:00"}, // never cut
        {at(1, 1, 7, 0, 0, 0), true, true, "01-01-0007_00-00-00-00"},
        {at(0, 0, 0, 0, 0, 0), false, true, "00/00/0000 00:00:00:00"}, // failed capture
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stamp.toText(c.fileNameSafe, c.withDate), c.text);
    EXPECT_EQ(march.toString(), "03/07/2024 09:05:03:00");
}

TEST(Timestamp, CapturesLocalTime)
{
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();

    const Timestamp t(static_cast<std::time_t>(1709802303)); // 2024-03-07 09:05:03 UTC
    EXPECT_EQ(t.toText(true, true), "03-07-2024_09-05-03-00");
    EXPECT_EQ(t.fraction, 0);

    ::setenv("TZ", "UTC-2", 1); // two hours east
    ::tzset();
    EXPECT_EQ(Timestamp(static_cast<std::time_t>(1709802303)).hour, 11);

    if (oldTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(Timestamp, NowTextForms)
{
    EXPECT_TRUE(std::regex_match(Timestamp::nowText(), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:00)")));
    EXPECT_TRUE(std::regex_match(Timestamp::nowText(true), std::regex(R"(\d\d-\d\d-\d{4}_\d\d-\d\d-\d\d-00)")));
    EXPECT_TRUE(std::regex_match(Timestamp::nowText(true, false), std::regex(R"(\d\d-\d\d-\d\d-00)")));
    EXPECT_TRUE(std::regex_match(Timestamp::nowText(false, false), std::regex(R"(\d\d:\d\d:\d\d:00)")));
}

} // namespace
