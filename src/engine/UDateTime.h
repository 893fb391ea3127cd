// A calendar date-time as the date parser assembles it, with the calendar arithmetic it needs.
#pragma once

#include <string>

namespace corvantis {

// Fields as written on a calendar; the fraction is kept in microseconds so that six fraction
// digits survive exactly.
struct TDateTime {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    bool operator==(const TDateTime&) const = default;
};

inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 9999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True for a real calendar date-time between 0001-01-01 and 9999-12-31 23:59:59.999999.
bool IsValidDateTime(const TDateTime& value);

// "yyyy-mm-dd", "hh:nn:ss" and "yyyy-mm-dd hh:nn:ss"; the last adds ".ffffff" when the
// fraction is not zero.
std::string DateText(const TDateTime& value);
std::string TimeText(const TDateTime& value);
std::string DateTimeText(const TDateTime& value);

// A spreadsheet serial number: days since 30 December 1899, the fraction being the time of day
// (rounded to milliseconds). Negative serials count back with the time taken from the absolute
// fraction. Raises EConvertError "'<serial>' is not a valid date and time" outside the years 1 to 9999.
TDateTime SerialToDateTime(double serial);

}  // namespace corvantis
