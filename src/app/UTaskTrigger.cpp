/*
 * Turns a task trigger into what the crontab and the task list need: a validity message, crontab
 * fields with a shell guard for what cron cannot express, a readable sentence, the next run time
 * and a key=value text form. Dates are handled as day numbers since 1970-01-01, so interval and
 * week tests are plain modulo arithmetic. RunsOnDay applies the rules day by day for NextRunTime,
 * while CronSchedule has the shell compute the same day number at run time. EncodeTrigger and
 * DecodeTriggerValue share the kind names and field formats, so a trigger survives the round trip
 * through the marker line.
 */
#include "app/UTaskTrigger.h"

#include "base/UStrUtils.h"

#include <array>

namespace corvantis {

namespace {

// Upper bounds of the Daily and Weekly intervals, checked by TriggerError.
constexpr int kMaxDayInterval = 255;
constexpr int kMaxWeekInterval = 52;
constexpr int kDaysPerWeek = 7;
// Far enough for every trigger to come round: a 29th of February, every 52 weeks.
constexpr int kSearchDays = 3000;
// 1970-01-01 was a Thursday: day 3 of the epoch is the first Sunday.
constexpr int kEpochWeekShift = 4;

// Indexed by weekday bit, Sunday 0, the same order as the header's day-of-week mask.
constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 5> kWeekNames = {"first", "second", "third", "fourth", "last"};
// Indexed by the TTriggerKind value, so the enum order and this list must stay in step for
// EncodeTrigger and DecodeTriggerValue.
constexpr std::array<const char*, 5> kKindNames = {"once", "daily", "weekly", "monthly", "startup"};

// The local date as a day number: the same arithmetic as the guard, so both agree on every day.
constexpr const char* kShellDayNumber = "$(date -u -d \"$(date +%F)\" +%s) / 86400";

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DayNumber(const TTaskDate& date)
{
    // January and February count as the last months of the previous year so the leap day ends a
    // year; for 1970-01-01: y = 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 4 × 146097 +
    // 135080 − 719468 = 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    // Floor division for negative years, so each 400-year era of 146097 days starts at a multiple
    // of 400.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long>(era) * 146097 + doe - 719468;
}

TTaskDate DateOfDayNumber(long days)
{
    // The inverse of DayNumber, splitting the count into 400-year eras and rebuilding year, month
    // and day; day 0 gives 1970-01-01 back.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// Day 0 is a Thursday, hence +4; the +7 keeps the result non-negative for days before 1970.
int Weekday(long dayNumber) { return static_cast<int>(((dayNumber % 7) + 7 + 4) % 7); }   // Sunday 0
// Weeks run Sunday to Saturday: day 2 (Saturday 1970-01-03) gives (2 + 4) / 7 = 0 and day 3
// (Sunday) gives (3 + 4) / 7 = 1.
long WeekNumber(long dayNumber) { return (dayNumber + kEpochWeekShift) / kDaysPerWeek; }

int DaysInMonth(int year, int month)
{
    const TTaskDate first{year, month, 1};
    const TTaskDate next = month == 12 ? TTaskDate{year + 1, 1, 1} : TTaskDate{year, month + 1, 1};
    // The gap between the first days of this and the next month, so leap years come from
    // DayNumber: February 2024 gives 29.
    return static_cast<int>(DayNumber(next) - DayNumber(first));
}

bool ValidDate(const TTaskDate& date)
{
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// Zero-pads to two digits for dates and times: 5 gives "05", 14 stays "14".
std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }
std::string DateText(const TTaskDate& date)
{
    return std::to_string(date.year) + "-" + Two(date.month) + "-" + Two(date.day);
}
std::string TimeText(const TTaskTrigger& t) { return Two(t.hour) + ":" + Two(t.minute); }

// The positions of the set bits, as cron numbers (first + position), comma-separated.
std::string BitList(std::uint32_t mask, int bits, int first)
{
    // Weekdays Monday and Wednesday (mask 2 + 8 = 10) with first 0 give "1,3"; a month-day mask
    // with bits 0 and 14 and first 1 gives "1,15".
    std::string list;
    for (int i = 0; i < bits; ++i)
        if (mask & (1u << i))
            list += (list.empty() ? "" : ",") + std::to_string(first + i);
    return list;
}

template <std::size_t N>
std::string NameList(std::uint32_t mask, const std::array<const char*, N>& names)
{
    std::string list;
    for (std::size_t i = 0; i < N; ++i)
        if (mask & (1u << i))
            list += (list.empty() ? "" : ", ") + std::string(names[i]);
    return list;
}

// -1 for an empty mask, which TriggerError reads as no weekday chosen.
int FirstBit(std::uint32_t mask)
{
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            return i;
    return -1;
}

std::string MonthsText(int months)
{
    // Only the twelve month bits are tested, so higher bits do not stop "every month" from
    // showing.
    return (months & kAllMonths) == kAllMonths ? "every month" : NameList(static_cast<std::uint32_t>(months), kMonthNames);
}

bool RunsOnDay(const TTaskTrigger& t, long day)
{
    const TTaskDate date = DateOfDayNumber(day);
    switch (t.kind) {
    case TTriggerKind::Once:
        return date == t.date;
    case TTriggerKind::Daily:
        // Runs from the start day on, on days whose number leaves the start's remainder: starting
        // on day 10 every 3 days gives days 10, 13, 16.
        return day >= DayNumber(t.date) && day % t.interval == DayNumber(t.date) % t.interval;
    case TTriggerKind::Weekly:
        // The chosen weekday in a week whose number matches the start week's modulo the interval:
        // every 2 weeks from week 1 gives weeks 1, 3, 5.
        return (t.weekdays & (1 << Weekday(day))) != 0 &&
               WeekNumber(day) % t.interval == WeekNumber(DayNumber(t.date)) % t.interval;
    case TTriggerKind::Monthly:
        if ((t.months & (1 << (date.month - 1))) == 0)
            return false;
        // Week 0 uses the days-of-month mask; otherwise only the chosen weekday in the chosen week
        // counts.
        if (t.week == 0)
            return (t.monthDays & (1u << (date.day - 1))) != 0;
        if ((t.weekdays & (1 << Weekday(day))) == 0)
            return false;
        // Last week means one of the month's final seven days: in a 31-day month day 25 (25 + 7 >
        // 31) qualifies and day 24 does not; weeks 1-4 are days 1-7, 8-14, 15-21 and 22-28.
        return t.week == kLastWeek ? date.day + kDaysPerWeek > DaysInMonth(date.year, date.month)
                                   : (date.day - 1) / kDaysPerWeek + 1 == t.week;
    case TTriggerKind::AtStartup:
        return false;
    }
    return false;
}

std::optional<std::time_t> LocalTime(const TTaskDate& date, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // With tm_isdst -1, mktime decides itself whether daylight saving applies on that date; a time
    // mktime cannot represent gives no value.
    tm.tm_isdst = -1;
    const std::time_t time = std::mktime(&tm);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return time;
}

}  // namespace

std::string TriggerError(const TTaskTrigger& t)
{
    // A startup trigger has no time or date to check.
    if (t.kind == TTriggerKind::AtStartup)
        return "";
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59)
        return "Please enter a start time from 00:00 to 23:59.";
    if (!ValidDate(t.date))
        return "Please enter a valid start date.";
    switch (t.kind) {
    case TTriggerKind::Daily:
        if (t.interval < 1 || t.interval > kMaxDayInterval)
            return "Please enter a number of days from 1 to 255.";
        return "";
    case TTriggerKind::Weekly:
        if (t.interval < 1 || t.interval > kMaxWeekInterval)
            return "Please enter a number of weeks from 1 to 52.";
        if ((t.weekdays & kAllWeekdays) == 0)
            return "Please select at least one day of the week.";
        return "";
    case TTriggerKind::Monthly:
        if ((t.months & kAllMonths) == 0)
            return "Please select at least one month.";
        if (t.week == 0 && t.monthDays == 0)
            return "Please enter a day of the month from 1 to 31.";
        // A "The" trigger needs a week from 1 to 5 and at least one weekday bit; the days-of-month
        // mask is not looked at then.
        if (t.week < 0 || t.week > kLastWeek || (t.week > 0 && FirstBit(static_cast<std::uint32_t>(t.weekdays & kAllWeekdays)) < 0))
            return "Please select the week and the day of the week.";
        return "";
    default:
        return "";
    }
}

TCronSchedule CronSchedule(const TTaskTrigger& t)
{
    // Cron fields are minute then hour, unpadded: 14:30 gives "30 14 ".
    const std::string at = std::to_string(t.minute) + " " + std::to_string(t.hour) + " ";
    const std::string days = std::string("$(( ") + kShellDayNumber;
    switch (t.kind) {
    case TTriggerKind::Once:
        // Cron has no year field, so the date comes round every year and the guard lets only the
        // chosen year through.
        return {at + std::to_string(t.date.day) + " " + std::to_string(t.date.month) + " *",
                "[ $(date +%Y) -eq " + std::to_string(t.date.year) + " ]"};
    case TTriggerKind::Daily: {
        // Compares yyyymmdd as numbers, so the task never runs before its start date.
        std::string guard = "[ $(date +%Y%m%d) -ge " + ReplaceAll(DateText(t.date), "-", "") + " ]";
        // For intervals above 1 the shell computes today's day number as DayNumber does and must
        // find the same remainder as the start date, matching RunsOnDay.
        if (t.interval > 1)
            guard += " && [ " + days + " % " + std::to_string(t.interval) + " )) -eq " +
                     std::to_string(DayNumber(t.date) % t.interval) + " ]";
        return {at + "* * *", guard};
    }
    case TTriggerKind::Weekly: {
        std::string guard;
        // The shell repeats WeekNumber's (day + 4) / 7 and compares its remainder with the start
        // week's; an interval of 1 needs no guard.
        if (t.interval > 1)
            guard = "[ $(( (" + std::string(kShellDayNumber) + " + " + std::to_string(kEpochWeekShift) + ") / 7 % " +
                    std::to_string(t.interval) + " )) -eq " +
                    std::to_string(WeekNumber(DayNumber(t.date)) % t.interval) + " ]";
        // Day-of-week field from bits 0-6, Sunday 0 as cron counts it: Monday and Wednesday give
        // "1,3".
        return {at + "* * " + BitList(static_cast<std::uint32_t>(t.weekdays & kAllWeekdays), 7, 0), guard};
    }
    case TTriggerKind::Monthly: {
        const std::string months = (t.months & kAllMonths) == kAllMonths
                                       ? "*"
                                       : BitList(static_cast<std::uint32_t>(t.months), 12, 1);
        if (t.week == 0)
            return {at + BitList(t.monthDays, 31, 1) + " " + months + " *", ""};
        // Cron ORs a day-of-month with a weekday field, so the weekday is a guard.
        const int first = (t.week == kLastWeek ? 22 : (t.week - 1) * kDaysPerWeek + 1);
        const int last = (t.week == kLastWeek ? 31 : first + kDaysPerWeek - 1);
        const int weekday = FirstBit(static_cast<std::uint32_t>(t.weekdays & kAllWeekdays));
        // date +%u counts Monday 1 to Sunday 7, so bit 0 (Sunday) becomes 7; only the lowest set
        // weekday is used.
        std::string guard = "[ $(date +%u) -eq " + std::to_string(weekday == 0 ? 7 : weekday) + " ]";
        // The last such weekday is the one for which seven days later falls in another month.
        if (t.week == kLastWeek)
            guard += " && [ $(date -d '+7 days' +%m) != $(date +%m) ]";
        return {at + std::to_string(first) + "-" + std::to_string(last) + " " + months + " *", guard};
    }
    // @reboot replaces all five time fields, and no guard applies.
    case TTriggerKind::AtStartup:
        return {"@reboot", ""};
    }
    return {};
}

std::string TriggerText(const TTaskTrigger& t)
{
    const std::string at = "At " + TimeText(t);
    switch (t.kind) {
    case TTriggerKind::Once:
        return at + " on " + DateText(t.date);
    case TTriggerKind::Daily:
        return at + (t.interval == 1 ? " every day" : " every " + std::to_string(t.interval) + " days") +
               ", starting " + DateText(t.date);
    case TTriggerKind::Weekly:
        return at + (t.interval == 1 ? " every week" : " every " + std::to_string(t.interval) + " weeks") + " on " +
               NameList(static_cast<std::uint32_t>(t.weekdays), kDayNames) + ", starting " + DateText(t.date);
    case TTriggerKind::Monthly:
        if (t.week == 0)
            return at + " on day " + ReplaceAll(BitList(t.monthDays, 31, 1), ",", ", ") + " of " + MonthsText(t.months);
        // kWeekNames is indexed by week - 1, so week 5 reads "last".
        return at + " on the " + kWeekNames[static_cast<std::size_t>(t.week - 1)] + " " +
               kLongDayNames[static_cast<std::size_t>(FirstBit(static_cast<std::uint32_t>(t.weekdays)) & 7)] + " of " +
               MonthsText(t.months);
    case TTriggerKind::AtStartup:
        return "At system startup";
    }
    return "";
}

std::optional<std::time_t> NextRunTime(const TTaskTrigger& t, std::time_t now)
{
    // Invalid triggers get no next time, which also keeps an interval of 0 away from the modulo in
    // RunsOnDay.
    if (t.kind == TTriggerKind::AtStartup || !TriggerError(t).empty())
        return std::nullopt;
    const long today = DayNumber(LocalDate(now));
    // Scans day by day from today's local date up to kSearchDays ahead; a trigger with no matching
    // day in that span gets no time.
    for (long day = today; day < today + kSearchDays; ++day) {
        if (!RunsOnDay(t, day))
            continue;
        const auto time = LocalTime(DateOfDayNumber(day), t.hour, t.minute);
        // A run earlier today, or at this very second, is passed over and the search goes on to
        // later days.
        if (time && *time > now)
            return time;
    }
    return std::nullopt;
}

std::string LocalTimeText(std::time_t time)
{
    std::tm tm{};
    // localtime_r fills the local tm instead of the shared static buffer that localtime uses.
    localtime_r(&time, &tm);
    return DateText({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}) + " " + Two(tm.tm_hour) + ":" + Two(tm.tm_min);
}

TTaskDate LocalDate(std::time_t time)
{
    std::tm tm{};
    localtime_r(&time, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string EncodeTrigger(const TTaskTrigger& t)
{
    // For example "kind=weekly at=14:30 date=2026-12-13 every=2 weekdays=10 months=0 monthdays=0
    // week=0"; masks are written as decimal numbers.
    return "kind=" + std::string(kKindNames[static_cast<std::size_t>(t.kind)]) + " at=" + TimeText(t) +
           " date=" + DateText(t.date) + " every=" + std::to_string(t.interval) +
           " weekdays=" + std::to_string(t.weekdays) + " months=" + std::to_string(t.months) +
           " monthdays=" + std::to_string(t.monthDays) + " week=" + std::to_string(t.week);
}

// Sets one field per call and returns false for an unknown key or a value that does not parse;
// parsed values are stored without range checks.
bool DecodeTriggerValue(TTaskTrigger& t, const std::string& key, const std::string& value)
{
    long long number = 0;
    if (key == "kind") {
        for (std::size_t i = 0; i < kKindNames.size(); ++i)
            if (value == kKindNames[i]) {
                t.kind = static_cast<TTriggerKind>(i);
                return true;
            }
        return false;
    }
    if (key == "at") {
        const auto parts = Split(value, ':');
        long long hour = 0, minute = 0;
        // "at" must be exactly two numbers separated by ':'.
        if (parts.size() != 2 || !TryParseInt(parts[0], hour) || !TryParseInt(parts[1], minute))
            return false;
        t.hour = static_cast<int>(hour);
        t.minute = static_cast<int>(minute);
        return true;
    }
    if (key == "date") {
        const auto parts = Split(value, '-');
        long long y = 0, m = 0, d = 0;
        if (parts.size() != 3 || !TryParseInt(parts[0], y) || !TryParseInt(parts[1], m) || !TryParseInt(parts[2], d))
            return false;
        t.date = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
        return true;
    }
    // All remaining keys take a single plain integer.
    if (!TryParseInt(value, number))
        return false;
    if (key == "every")
        t.interval = static_cast<int>(number);
    else if (key == "weekdays")
        t.weekdays = static_cast<int>(number);
    else if (key == "months")
        t.months = static_cast<int>(number);
    else if (key == "monthdays")
        t.monthDays = static_cast<std::uint32_t>(number);
    else if (key == "week")
        t.week = static_cast<int>(number);
    else
        return false;
    return true;
}

}  // namespace corvantis
