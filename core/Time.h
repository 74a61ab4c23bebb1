#pragma once
// Measuring spans, sleeping, and local date/time stamps for display and folder names.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace sxv {
namespace core {

// Measures how long something took. It runs on the monotonic clock, so a change of the
// system time (an NTP step, an operator setting the clock) never shows up as a negative or
// absurd duration; the wall clock is used only for time stamps.
class Timer {
public:
    using Clock = std::chrono::steady_clock;

    explicit Timer(double seconds = 0.0);

    // Time since the timer was made.
    double elapsedSeconds() const;
    double elapsedMicroseconds() const;

    // Suspends the calling thread for whole seconds.
    static void sleep(uint32_t seconds);

    // The span given when the timer was made, and the monotonic clock reading (in seconds)
    // at which that span ends.
    double seconds;
    double deadline;

private:
    Clock::time_point started;
};

// A local date and time of day. `fraction` is always 0 and printed as two digits.
struct Timestamp {
    // Now, in local time; every field 0 when the conversion to local time fails.
    Timestamp();
    // The given moment in local time, with the same failure rule.
    explicit Timestamp(std::time_t moment);

    // "MM/DD/YYYY HH:MM:SS:00", or without the date "HH:MM:SS:00". File-name-safe, the
    // separators are "-", "_" and "-": "MM-DD-YYYY_HH-MM-SS-00".
    std::string toText(bool fileNameSafe, bool withDate) const;
    // The display form with the date.
    std::string toString() const;

    static std::string nowText(bool fileNameSafe, bool withDate);
    static std::string nowText(bool fileNameSafe);
    static std::string nowText();

    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t fraction = 0;
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
};

} // namespace core
} // namespace sxv
