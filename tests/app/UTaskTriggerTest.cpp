// Triggers of scheduled tasks: the crontab schedule and guard of each kind, the readable text, the
// checks of the details page and the next run time.
#include "app/UTaskTrigger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <string_view>

namespace corvantis::test {
namespace {

// Weekday bits: bit 0 is Sunday, bit 1 Monday, bit 3 Wednesday, bit 5 Friday. Month n is bit n-1,
// so July is 64 and 4095 sets all twelve months.
constexpr int kMon = 2, kWed = 8, kFri = 32, kSun = 1;
constexpr int kJan = 1, kFeb = 2, kJul = 64;

// Every trigger starts at 14:30 on 2026-12-13, half an hour before the "now" of the table test.
TTaskTrigger Trigger(TTriggerKind kind)
{
    TTaskTrigger t;
    t.kind = kind;
    t.date = {2026, 12, 13};   // a Sunday
    t.hour = 14;
    t.minute = 30;
    return t;
}

std::time_t Local(int y, int mo, int d, int h, int mi)
{
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // -1 lets mktime decide daylight saving for that date, so the result is that wall-clock time
    // in the local zone.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct Case {
    std::string_view what;
    TTaskTrigger trigger;
    std::string_view fields, guard, text, next;   // next run seen from 2026-12-13 15:00
};

// Day n of the month is bit n-1 of monthDays, so 1u << 14 is the 15th and 1u << 30 the 31st. In
// the cases, week 1 means the first week and 5 the last.
TTaskTrigger With(TTaskTrigger t, int interval, int weekdays, int months, std::uint32_t monthDays, int week)
{
    t.interval = interval;
    t.weekdays = weekdays;
    t.months = months;
    t.monthDays = monthDays;
    t.week = week;
    return t;
}

TEST(TaskTrigger, EachKindHasItsScheduleTextAndNextRun)
{
    TTaskTrigger once = Trigger(TTriggerKind::Once);
    // Cron fields have no year, so the once guard tests the year in the shell.
    once.date = {2026, 12, 24};
    // Every 3 days: 2026-12-13 is epoch day 20800, and 20800 % 3 = 1, so the guard keeps days with
    // remainder 1. 14:30 has passed at 15:00, so the next run is day 20803, the 16th. Every 2
    // weeks: day 0 was a Thursday, so adding 4 starts weeks on Sunday. (20800 + 4) / 7 = 2972 is
    // even, so this week runs and Friday the 18th is next. Last Sunday uses days 22-31 so a 28-day
    // February is covered; the guard then requires that a week later falls in another month.
    const Case kCases[] = {
        {"once", once, "30 14 24 12 *", "[ $(date +%Y) -eq 2026 ]", "At 14:30 on 2026-12-24", "2026-12-24 14:30"},
        {"daily", Trigger(TTriggerKind::Daily), "30 14 * * *", "[ $(date +%Y%m%d) -ge 20261213 ]",
         "At 14:30 every day, starting 2026-12-13", "2026-12-14 14:30"},
        {"every 3 days", With(Trigger(TTriggerKind::Daily), 3, 0, 0, 0, 0), "30 14 * * *",
         "[ $(date +%Y%m%d) -ge 20261213 ] && [ $(( $(date -u -d \"$(date +%F)\" +%s) / 86400 % 3 )) -eq 1 ]",
         "At 14:30 every 3 days, starting 2026-12-13", "2026-12-16 14:30"},
        {"weekly", With(Trigger(TTriggerKind::Weekly), 1, kMon | kWed, 0, 0, 0), "30 14 * * 1,3", "",
         "At 14:30 every week on Mon, Wed, starting 2026-12-13", "2026-12-14 14:30"},
        {"every 2 weeks", With(Trigger(TTriggerKind::Weekly), 2, kSun | kFri, 0, 0, 0), "30 14 * * 0,5",
         "[ $(( ($(date -u -d \"$(date +%F)\" +%s) / 86400 + 4) / 7 % 2 )) -eq 0 ]",
         "At 14:30 every 2 weeks on Sun, Fri, starting 2026-12-13", "2026-12-18 14:30"},
        {"monthly on days", With(Trigger(TTriggerKind::Monthly), 1, 0, kJan | kFeb, (1u << 0) | (1u << 14), 0),
         "30 14 1,15 1,2 *", "", "At 14:30 on day 1, 15 of Jan, Feb", "2027-01-01 14:30"},
        {"every month on the 31st", With(Trigger(TTriggerKind::Monthly), 1, 0, 4095, 1u << 30, 0), "30 14 31 * *",
         "", "At 14:30 on day 31 of every month", "2026-12-31 14:30"},
        {"first Monday", With(Trigger(TTriggerKind::Monthly), 1, kMon, kJan | kJul, 0, 1), "30 14 1-7 1,7 *",
         "[ $(date +%u) -eq 1 ]", "At 14:30 on the first Monday of Jan, Jul", "2027-01-04 14:30"},
        {"last Sunday", With(Trigger(TTriggerKind::Monthly), 1, kSun, 4095, 0, 5), "30 14 22-31 * *",
         "[ $(date +%u) -eq 7 ] && [ $(date -d '+7 days' +%m) != $(date +%m) ]",
         "At 14:30 on the last Sunday of every month", "2026-12-27 14:30"},
        {"at startup", Trigger(TTriggerKind::AtStartup), "@reboot", "", "At system startup", "Never"},
    };
    // From 15:00 on the 13th, the first-Monday case skips December, which is not among its months,
    // and reaches Monday 2027-01-04. An at-startup trigger has no time, so it has no next run.
    const std::time_t now = Local(2026, 12, 13, 15, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case in the table is a valid trigger, so the checks of the details page give no
        // message.
        EXPECT_EQ(TriggerError(c.trigger), "");
        const TCronSchedule schedule = CronSchedule(c.trigger);
        EXPECT_EQ(schedule.fields, c.fields);
        EXPECT_EQ(schedule.guard, c.guard);
        EXPECT_EQ(TriggerText(c.trigger), c.text);
        const auto next = NextRunTime(c.trigger, now);
        EXPECT_EQ(next ? LocalTimeText(*next) : "Never", c.next);
    }
}

// A one-time task never comes round again, also not a year later on the same day.
TEST(TaskTrigger, OneTimeTaskHasNoRunAfterItsTime)
{
    TTaskTrigger once = Trigger(TTriggerKind::Once);
    EXPECT_EQ(LocalTimeText(*NextRunTime(once, Local(2026, 12, 13, 14, 0))), "2026-12-13 14:30");
    // At exactly 14:30 there is no run, so a next run must fall strictly after the given time.
    EXPECT_FALSE(NextRunTime(once, Local(2026, 12, 13, 14, 30)));
    // A year later the cron fields would match again, but the trigger gives no run.
    EXPECT_FALSE(NextRunTime(once, Local(2027, 12, 13, 14, 0)));
}

// The guard's day number and the next run time agree on which days an interval runs.
TEST(TaskTrigger, IntervalGuardMatchesTheShell)
{
    const TTaskTrigger every3 = With(Trigger(TTriggerKind::Daily), 3, 0, 0, 0, 0);
    const std::time_t next = *NextRunTime(every3, Local(2026, 12, 13, 15, 0));
    const std::string day = LocalTimeText(next).substr(0, 10);
    // The shell computes the epoch day number of the run's date with date -u, the same way as the
    // every-3-days guard. std::system returns 0 only if the remainder is 1.
    const std::string command = "test $(( $(date -u -d \"" + day + "\" +%s) / 86400 % 3 )) -eq 1";
    EXPECT_EQ(std::system(command.c_str()), 0) << day;
}

TEST(TaskTrigger, DetailsThatCannotRunAreRefused)
{
    // Each case breaks one rule: a weekly trigger without days, 53 weeks, 256 days, no months, no
    // month days with week 0, and week 2 with no day of the week.
    const std::pair<TTaskTrigger, std::string_view> kCases[] = {
        {With(Trigger(TTriggerKind::Weekly), 1, 0, 0, 0, 0), "Please select at least one day of the week."},
        {With(Trigger(TTriggerKind::Weekly), 53, kMon, 0, 0, 0), "Please enter a number of weeks from 1 to 52."},
        {With(Trigger(TTriggerKind::Daily), 256, 0, 0, 0, 0), "Please enter a number of days from 1 to 255."},
        {With(Trigger(TTriggerKind::Monthly), 1, 0, 0, 1, 0), "Please select at least one month."},
        {With(Trigger(TTriggerKind::Monthly), 1, 0, kJan, 0, 0), "Please enter a day of the month from 1 to 31."},
        {With(Trigger(TTriggerKind::Monthly), 1, 0, kJan, 0, 2), "Please select the week and the day of the week."},
    };
    for (const auto& [trigger, message] : kCases)
        EXPECT_EQ(TriggerError(trigger), message);
}

TEST(TaskTrigger, EncodedTriggerReadsBack)
{
    const TTaskTrigger t = With(Trigger(TTriggerKind::Monthly), 2, kSun, kJan | kJul, 1u << 30, 5);
    TTaskTrigger read;
    // weekdays=1 is Sunday, months=65 is Jan (1) plus Jul (64), and monthdays=1073741824 is 1u <<
    // 30, the 31st.
    for (const char* word : {"kind=monthly", "at=14:30", "date=2026-12-13", "every=2", "weekdays=1", "months=65",
                             "monthdays=1073741824", "week=5"}) {
        const std::string text = word;
        const auto eq = text.find('=');
        // Each word is split at its first '=' into key and value. ASSERT stops the test at the
        // first word the decoder refuses.
        ASSERT_TRUE(DecodeTriggerValue(read, text.substr(0, eq), text.substr(eq + 1))) << word;
    }
    // Decoding every word rebuilds t exactly. EncodeTrigger writes the same words in the same
    // order, separated by spaces.
    EXPECT_EQ(read, t);
    EXPECT_EQ(EncodeTrigger(t),
              "kind=monthly at=14:30 date=2026-12-13 every=2 weekdays=1 months=65 monthdays=1073741824 week=5");
}

}  // namespace
}  // namespace corvantis::test
