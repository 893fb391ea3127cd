/*
 * Calendar checks, fixed-width text forms and serial conversion for TDateTime. SerialToDateTime
 * splits a day serial counted from 1899-12-30 into whole days and milliseconds of the day.
 * CivilFromDays turns the days into a Gregorian date, and any result that IsValidDateTime refuses
 * raises EConvertError.
 */
#include "engine/UDateTime.h"

#include "base/UErrors.h"

#include <cmath>
#include <cstdio>

namespace corvantis {

namespace {

constexpr long long kMsPerDay = 86400000;
constexpr long long kMsPerHour = 3600000;
constexpr long long kMsPerMinute = 60000;
constexpr long long kMsPerSecond = 1000;
constexpr int kMicrosecondsPerMs = 1000;
// Serials of 0001-01-01 and of the day after 9999-12-31.
constexpr double kFirstSerial = -693593.0;
constexpr double kEndSerial = 2958466.0;
// Days from 1970-01-01 back to the serial epoch 1899-12-30.
constexpr long long kSerialEpochOffset = 25569;

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long long days, int& year, int& month, int& day)
{
    // Shifts the epoch to 0000-03-01 so that each year runs from March to February and the leap
    // day falls last. Eras are 400-year blocks of 146097 days, and the subtraction makes the
    // division round down for negative days. Trace for days 0: shifted 719468, era 4, dayOfEra
    // 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, giving day 1, month 1 and year
    // 369+1600+1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void AppendNumber(std::string& text, int value, int width)
{
    char buffer[16];
    // The width pads with zeros but never truncates, so a five-digit year prints in full.
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    text += buffer;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

bool IsValidDateTime(const TDateTime& value)
{
    // second stops at 59, so a leap second is invalid. DaysInMonth answers 0 for a bad month, but
    // the month test before it has already failed in that case.
    return value.year >= kMinYear && value.year <= kMaxYear && value.month >= 1 && value.month <= 12 &&
           value.day >= 1 && value.day <= DaysInMonth(value.year, value.month) && value.hour >= 0 &&
           value.hour < 24 && value.minute >= 0 && value.minute < 60 && value.second >= 0 && value.second < 60 &&
           value.microsecond >= 0 && value.microsecond < 1000000;
}

std::string DateText(const TDateTime& value)
{
    std::string text;
    text.reserve(10);
    AppendNumber(text, value.year, 4);
    text += '-';
    AppendNumber(text, value.month, 2);
    text += '-';
    AppendNumber(text, value.day, 2);
    return text;
}

std::string TimeText(const TDateTime& value)
{
    std::string text;
    text.reserve(8);
    AppendNumber(text, value.hour, 2);
    text += ':';
    AppendNumber(text, value.minute, 2);
    text += ':';
    AppendNumber(text, value.second, 2);
    return text;
}

std::string DateTimeText(const TDateTime& value)
{
    std::string text = DateText(value) + ' ' + TimeText(value);
    // The fraction is written only when it is non-zero, and then always with six digits.
    if (value.microsecond != 0) {
        text += '.';
        AppendNumber(text, value.microsecond, 6);
    }
    return text;
}

TDateTime SerialToDateTime(double serial)
{
    if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kEndSerial) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", serial);
        throw EConvertError("'" + std::string(buffer) + "' is not a valid date and time");
    }
    long long days = 0;
    long long msOfDay = 0;
    // For serial 1.5, total is 129600000 ms, giving days 1 and msOfDay 43200000, which is 12:00 on
    // 1899-12-31 after the offset. Rounding to milliseconds first lets a value just below a whole
    // day carry into the next day.
    if (serial >= 0) {
        const long long total = std::llround(serial * static_cast<double>(kMsPerDay));
        days = total / kMsPerDay;
        msOfDay = total % kMsPerDay;
    } else {
        // Below zero the integer part is the day and the magnitude of the fraction is the time, so
        // -1.25 is 1899-12-29 06:00, not 18:00. Rounding can reach a full day, so the result is
        // capped at the day's last millisecond.
        days = static_cast<long long>(std::trunc(serial));
        msOfDay = std::llround(std::fabs(serial - static_cast<double>(days)) * static_cast<double>(kMsPerDay));
        if (msOfDay >= kMsPerDay)
            msOfDay = kMsPerDay - 1;
    }
    TDateTime result;
    CivilFromDays(days - kSerialEpochOffset, result.year, result.month, result.day);
    result.hour = static_cast<int>(msOfDay / kMsPerHour);
    result.minute = static_cast<int>(msOfDay % kMsPerHour / kMsPerMinute);
    result.second = static_cast<int>(msOfDay % kMsPerMinute / kMsPerSecond);
    // Only millisecond precision survives, so the microseconds are always a multiple of 1000.
    result.microsecond = static_cast<int>(msOfDay % kMsPerSecond) * kMicrosecondsPerMs;
    if (!IsValidDateTime(result)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", serial);
        throw EConvertError("'" + std::string(buffer) + "' is not a valid date and time");
    }
    return result;
}

}  // namespace corvantis
