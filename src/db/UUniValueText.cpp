/*
 * Rewrites value text as PostgreSQL or MySQL deliver it into the layouts the engine parses.
 * Booleans become words, bytea becomes raw bytes, time fractions are padded to six digits,
 * timestamptz values are moved to UTC, and BIT bytes become decimal digits. Timestamp parsing
 * moves one shared position through small readers, and each reader returns false on a mismatch.
 * Any mismatch or leftover text makes the public function return its input unchanged, so layouts
 * it does not know pass through as they are.
 */
#include "db/UUniValueText.h"

#include <libpq-fe.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace corvantis {

namespace {

// The longest fraction kept and the width every fraction is padded to. PostgreSQL time values
// carry at most microseconds.
constexpr std::size_t kFractionDigits = 6;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a non-hex character, and that ends hex bytea decoding.
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly count digits at pos.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value)
{
    if (pos + count > text.size())
        return false;
    // pos moves only on success. A failed read can still leave value partly accumulated.
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[pos + i]))
            return false;
        value = value * 10 + (text[pos + i] - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count toward the previous year, so a leap day falls at the end of the
    // shifted year. Example: 1970-01-01 gives 0.
    y -= m <= 2;
    // The "- 399" makes the division round down for negative years, so dates before year 0 fall
    // into the right 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    // Rounds the era downward for days before the epoch, as DaysFromCivil does.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February of the next year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// ".ffff" at pos -> the digits padded to six; empty when there is no fraction.
bool ReadFraction(std::string_view text, std::size_t& pos, std::string& fraction)
{
    fraction.clear();
    // A missing fraction is a success and leaves the fraction empty. A dot with no digits, or with
    // more than six, fails.
    if (pos >= text.size() || text[pos] != '.')
        return true;
    ++pos;
    while (pos < text.size() && IsDigit(text[pos]))
        fraction += text[pos++];
    if (fraction.empty() || fraction.size() > kFractionDigits)
        return false;
    // Example: ".5" becomes "500000".
    fraction.append(kFractionDigits - fraction.size(), '0');
    return true;
}

// "+hh[:mm[:ss]]" / "-hh..." at pos -> seconds east of UTC.
bool ReadOffset(std::string_view text, std::size_t& pos, int& seconds)
{
    // An offset without a sign fails, so a timestamptz that lacks one is returned unchanged.
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
        return false;
    const int sign = text[pos++] == '-' ? -1 : 1;
    int hours = 0, minutes = 0, secs = 0;
    if (!ReadDigits(text, pos, 2, hours))
        return false;
    // The comma operator steps over the colon and then reads the two digits. A colon not followed
    // by two digits fails. Example: "-03:30" gives -12600.
    if (pos < text.size() && text[pos] == ':' && !(++pos, ReadDigits(text, pos, 2, minutes)))
        return false;
    if (pos < text.size() && text[pos] == ':' && !(++pos, ReadDigits(text, pos, 2, secs)))
        return false;
    seconds = sign * (hours * 3600 + minutes * 60 + secs);
    return true;
}

std::string TwoDigits(int value)
{
    // Keeps the last two decimal digits and expects a value from 0 to 99.
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string PgBoolText(std::string_view text)
{
    if (text == "t")
        return "True";
    if (text == "f")
        return "False";
    // Any text other than "t" or "f" passes through.
    return std::string(text);
}

std::string PgByteaBytes(std::string_view text)
{
    // Hex form. Example: "\x0aff" gives the two bytes 0x0a and 0xff. Decoding stops at the first
    // pair that is not hex, and an odd last digit is dropped.
    if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x') {
        std::string bytes;
        bytes.reserve((text.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            const int high = HexDigit(text[i]);
            const int low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                break;
            bytes += static_cast<char>((high << 4) | low);
        }
        return bytes;
    }
    // PQunescapeBytea reads a NUL-terminated string, so the view is copied first.
    const std::string copy(text);
    std::size_t length = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(copy.c_str()), &length);
    // If libpq returns null, the text itself is returned.
    if (raw == nullptr)
        return copy;
    std::string bytes(reinterpret_cast<const char*>(raw), length);
    // Memory from PQunescapeBytea must be released with PQfreemem.
    PQfreemem(raw);
    return bytes;
}

std::string TimeText(std::string_view text)
{
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::string(text);
    std::size_t end = dot + 1;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    const std::size_t digits = end - dot - 1;
    // No fraction, a bare dot, or six or more digits leaves the text as it is. Example:
    // "12:30:00.5+02" becomes "12:30:00.500000+02".
    if (digits == 0 || digits >= kFractionDigits)
        return std::string(text);
    std::string result(text.substr(0, end));
    result.append(kFractionDigits - digits, '0');
    result.append(text.substr(end));
    return result;
}

std::string TimestampText(std::string_view text, bool withTimeZone)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    // The year is the run of leading digits and needs at least four, so "infinity" is returned
    // unchanged.
    if (pos < 4)
        return std::string(text);
    // The substring is copied because strtoll needs a terminated string.
    std::int64_t year = std::strtoll(std::string(text.substr(0, pos)).c_str(), nullptr, 10);
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string fraction;
    if (!Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, day) || !Expect(text, pos, ' ') || !ReadDigits(text, pos, 2, hour) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, second) || !ReadFraction(text, pos, fraction))
        return std::string(text);
    if (withTimeZone) {
        int offset = 0;
        if (!ReadOffset(text, pos, offset))
            return std::string(text);
        // Offset is subtracted to get UTC seconds since the epoch. Example: 01:00:00+02 becomes
        // 23:00:00 of the previous day.
        std::int64_t total = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                             hour * 3600 + minute * 60 + second - offset;
        // Rounds downward, so secs stays between 0 and 86399 for instants before 1970.
        std::int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
        std::int64_t secs = total - days * 86400;
        unsigned m = 0, d = 0;
        CivilFromDays(days, year, m, d);
        // A result before year 1 cannot be printed in this layout, so the text comes back
        // unchanged.
        if (year < 1)
            return std::string(text);
        month = static_cast<int>(m);
        day = static_cast<int>(d);
        hour = static_cast<int>(secs / 3600);
        minute = static_cast<int>(secs / 60 % 60);
        second = static_cast<int>(secs % 60);
    }
    // Leftover text, such as " BC" or an offset when withTimeZone is false, returns the input
    // unchanged.
    if (pos != text.size())
        return std::string(text);
    char head[32];
    // %04lld pads short years to four digits and keeps longer years in full.
    std::snprintf(head, sizeof head, "%04lld-", static_cast<long long>(year));
    std::string result = head + TwoDigits(month) + "-" + TwoDigits(day) + " " + TwoDigits(hour) + ":" +
                         TwoDigits(minute) + ":" + TwoDigits(second);
    if (!fraction.empty())
        result += "." + fraction;
    return result;
}

std::string_view TimestampView(std::string_view text, std::string& scratch)
{
    // "yyyy-mm-dd hh:nn:ss", then nothing or "." and one to six digits.
    constexpr std::string_view kShape = "9999-99-99 99:99:99";
    // The fast path only confirms the layout. Any other text goes through TimestampText.
    bool plain = text.size() >= kShape.size();
    for (std::size_t i = 0; plain && i < kShape.size(); ++i)
        plain = kShape[i] == '9' ? IsDigit(text[i]) : text[i] == kShape[i];
    std::size_t digits = 0;
    if (plain && text.size() > kShape.size()) {
        // After the seconds, only a dot followed by one to six digits may come.
        plain = text[kShape.size()] == '.';
        for (std::size_t i = kShape.size() + 1; plain && i < text.size(); ++i, ++digits)
            plain = IsDigit(text[i]);
        plain = plain && digits >= 1 && digits <= kFractionDigits;
    }
    if (!plain) {
        scratch = TimestampText(text, false);
        return scratch;
    }
    if (digits == 0 || digits == kFractionDigits)
        return text;
    // Example: "...12:00:00.25" becomes "...12:00:00.250000" in scratch.
    scratch.assign(text);
    scratch.append(kFractionDigits - digits, '0');
    return scratch;
}

std::string BitBytesToDecimal(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (const char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return std::to_string(value);
}

}  // namespace corvantis
