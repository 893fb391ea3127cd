// When a scheduled task runs: the trigger kinds the user's crontab can serve, their crontab
// schedule, their readable text and their next run time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace corvantis {

// The wizard's list offers these in this order.
enum class TTriggerKind { Once, Daily, Weekly, Monthly, AtStartup };

// Day-of-week mask: Sunday 1, Monday 2, ... Saturday 64.
inline constexpr int kAllWeekdays = 127;
// Month mask: January 1, February 2, ... December 2048.
inline constexpr int kAllMonths = 4095;
// Which week of a monthly "The" trigger: First 1 ... Forth 4, Last 5; 0 means on days of the month.
inline constexpr int kLastWeek = 5;

struct TTaskDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const TTaskDate&) const = default;
};

struct TTaskTrigger {
    TTriggerKind kind = TTriggerKind::Once;
    TTaskDate date;              // Once: the day it runs; Daily and Weekly: the first day
    int hour = 0;
    int minute = 0;
    int interval = 1;            // Daily: every N days (1-255); Weekly: every N weeks (1-52)
    int weekdays = 0;            // Weekly: the days; Monthly "The": exactly one day
    int months = 0;              // Monthly
    std::uint32_t monthDays = 0; // Monthly on days: bit (day - 1)
    int week = 0;                // Monthly: 0 on days, else 1-5
    bool operator==(const TTaskTrigger&) const = default;
};

// The text of a trigger that cannot run ("" when it can): no weekday, no month, no day, values
// out of range.
std::string TriggerError(const TTaskTrigger& trigger);

// The schedule fields of the crontab line ("30 14 * * 1,3" or "@reboot") and the shell test that
// must pass before the command runs ("" when none): the year of a one-time task, the day or week
// number of an interval, the weekday of a monthly "The" trigger.
struct TCronSchedule {
    std::string fields;
    std::string guard;
};
TCronSchedule CronSchedule(const TTaskTrigger& trigger);

// "At 14:30 every 2 weeks on Mon, Wed, starting 2026-12-13" and the like.
std::string TriggerText(const TTaskTrigger& trigger);

// The first time after now (local time) at which the trigger runs; none for "at startup", for a
// one-time task whose time has gone and for a trigger with no day to run on.
std::optional<std::time_t> NextRunTime(const TTaskTrigger& trigger, std::time_t now);

// Local date and time of a time stamp, "yyyy-mm-dd hh:nn".
std::string LocalTimeText(std::time_t time);
// Today's local date.
TTaskDate LocalDate(std::time_t time);

// The trigger as "key=value" words for the task's marker line, and back (false on a damaged text).
std::string EncodeTrigger(const TTaskTrigger& trigger);
bool DecodeTriggerValue(TTaskTrigger& trigger, const std::string& key, const std::string& value);

}  // namespace corvantis
