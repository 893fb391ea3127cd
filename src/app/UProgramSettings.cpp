/*
 * Reads and writes the program's per-user switches and the date of the last update check through a
 * settings store, all under one program key. The update switch is read trimmed, and an empty value
 * is written back as "False". IsUpdateCheckDue combines that switch with the stored date. It turns
 * both date texts into day numbers (UTC, at noon) and compares them. TodayText gives the local
 * date in the same yyyymmdd form that SetCheckUpdateDate stores.
 */
#include "app/UProgramSettings.h"

#include "base/UIniCodec.h"
#include "base/UStrUtils.h"

#include <cstdio>
#include <ctime>

namespace corvantis {

namespace {
constexpr std::string_view kNotShowLaunch = "NotShowLaunch";
constexpr std::string_view kNotNotifyUpdate = "NotNotifyUpdate";
constexpr std::string_view kCheckUpdateDate = "CheckUpdateDate";

// Days since the epoch of a "yyyymmdd" text, or -1 when it is no such date.
long long DayNumber(const std::string& yyyymmdd)
{
    long long value = 0;
    // Only eight-character texts that parse as an integer go on; the integer is then split by
    // division into year, month and day.
    if (yyyymmdd.size() != 8 || !TryParseInt(yyyymmdd, value))
        return -1;
    std::tm date{};
    date.tm_year = static_cast<int>(value / 10000) - 1900;
    date.tm_mon = static_cast<int>(value / 100 % 100) - 1;
    date.tm_mday = static_cast<int>(value % 100);
    // Noon keeps the time in the middle of its day, so dividing by 86400 lands on that day. For
    // example, 19700102 gives 129600 seconds, which is day number 1.
    date.tm_hour = 12;
    const std::time_t time = timegm(&date);
    // Times before the epoch come out negative and are treated like text that is no date.
    return time < 0 ? -1 : static_cast<long long>(time / 86400);
}
}  // namespace

bool TProgramSettings::NotShowLaunch()
{
    return TextToBool(m_store.ReadString(kProgramKey, kNotShowLaunch, "", true));
}

void TProgramSettings::SetNotShowLaunch(bool value) { m_store.WriteBool(kProgramKey, kNotShowLaunch, value); }

bool TProgramSettings::NotNotifyUpdate()
{
    const std::string text = Trim(m_store.ReadString(kProgramKey, kNotNotifyUpdate, "", true));
    if (text.empty()) {
        // Writing "False" leaves an explicit value in the store, so later reads take the
        // TextToBool path.
        m_store.WriteString(kProgramKey, kNotNotifyUpdate, "False");
        return false;
    }
    return TextToBool(text);
}

void TProgramSettings::SetNotNotifyUpdate(bool value) { m_store.WriteBool(kProgramKey, kNotNotifyUpdate, value); }

std::string TProgramSettings::CheckUpdateDate()
{
    return Trim(m_store.ReadString(kProgramKey, kCheckUpdateDate, "", true));
}

void TProgramSettings::SetCheckUpdateDate(const std::string& yyyymmdd)
{
    m_store.WriteString(kProgramKey, kCheckUpdateDate, yyyymmdd);
}

bool TProgramSettings::IsUpdateCheckDue(const std::string& today)
{
    if (NotNotifyUpdate())
        return false;
    const long long last = DayNumber(CheckUpdateDate());
    // A missing or unreadable last date makes a check due. Otherwise it is due once today is at
    // least one day later: a last day of 1 and a today of 2 give 1, so it is due. A today that
    // does not parse gives -1 and is never due against a valid last date.
    return last < 0 || DayNumber(today) - last >= 1;
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    // The buffer has room beyond the eight digits for years wider than four digits.
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

}  // namespace corvantis
