/*
 * Timer records a steady-clock start and measures elapsed time from it, so wall-clock changes
 * never affect durations. Timestamp turns a time_t into local calendar fields and formats them,
 * with separators chosen for display or file names.
 */
#include "core/Time.h"

#include "core/Strings.h"

#include <thread>

namespace sxv {
namespace core {

namespace {

double inSeconds(Timer::Clock::time_point point)
{
    return std::chrono::duration<double>(point.time_since_epoch()).count();
}

} // namespace

Timer::Timer(double seconds) : seconds(seconds), started(Clock::now())
{
    // In steady-clock seconds, not wall time: started at 1000.0 with seconds 5 gives 1005.0.
    deadline = inSeconds(started) + seconds;
}

double Timer::elapsedSeconds() const
{
    return std::chrono::duration<double>(Clock::now() - started).count();
}

double Timer::elapsedMicroseconds() const
{
    // Both readings are truncated to whole microseconds before subtracting.
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    const int64_t start = std::chrono::duration_cast<std::chrono::microseconds>(started.time_since_epoch()).count();
    return static_cast<double>(now - start);
}

void Timer::sleep(uint32_t seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

Timestamp::Timestamp() : Timestamp(std::time(nullptr)) {}

Timestamp::Timestamp(std::time_t moment)
{
    std::tm local{};
    // time() reports failure as -1. Either failure leaves every field 0.
    if (moment == static_cast<std::time_t>(-1) || ::localtime_r(&moment, &local) == nullptr)
        return;
    day = local.tm_mday;
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted to calendar numbers.
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

std::string Timestamp::toText(bool fileNameSafe, bool withDate) const
{
    const char* dateSeparator = fileNameSafe ? "-" : "/";
    const char* dateTimeSeparator = fileNameSafe ? "_" : " ";
    const char* timeSeparator = fileNameSafe ? "-" : ":";

    std::string text;
    if (withDate) {
        text += strings::toString(month, 2) + dateSeparator;
        text += strings::toString(day, 2) + dateSeparator;
        text += strings::toString(year, 4) + dateTimeSeparator;
    }
    text += strings::toString(hour, 2) + timeSeparator;
    text += strings::toString(minute, 2) + timeSeparator;
    text += strings::toString(second, 2) + timeSeparator;
    // fraction is never set, so this always appends "00".
    text += strings::toString(fraction, 2);
    return text;
}

std::string Timestamp::toString() const
{
    return toText(false, true);
}

std::string Timestamp::nowText(bool fileNameSafe, bool withDate)
{
    return Timestamp().toText(fileNameSafe, withDate);
}

std::string Timestamp::nowText(bool fileNameSafe)
{
    return nowText(fileNameSafe, true);
}

std::string Timestamp::nowText()
{
    return nowText(false, true);
}

} // namespace core
} // namespace sxv
