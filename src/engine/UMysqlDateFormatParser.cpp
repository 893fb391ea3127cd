/*
 * Adapts the shared date-format parser to MySQL. InitSpecialLayouts marks the layouts whose values
 * need reshaping: every table layout containing "TZR", plus four fixed layouts.
 * RewriteSpecialValue then changes the current value to suit its layout: it drops a seventh
 * fraction digit, moves AM/PM after the time, or moves the year before the zone. ToDisplayFormat
 * and ToDatabaseFormat translate a layout into MySQL's % specifiers. CheckRepresentable raises
 * EConvertError for values MySQL cannot hold.
 */
#include "engine/UMysqlDateFormatParser.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlDateFormatParser, TMysqlDateFormatParser);

namespace {

constexpr std::string_view kSevenDigitLayout = "yyyy-mm-dd hh24:mi:ss.fffffff";
constexpr std::string_view kSevenDigitZoneLayout = "yyyy-mm-dd hh24:mi:ss.fffffff TZR";
constexpr std::string_view kSlashAmLayout = "yyyy/mm/dd AM hh:mi:ss";
constexpr std::string_view kDashAmLayout = "yyyy-mm-dd AM hh:mi:ss";
constexpr std::string_view kYearLastLayout = "dy mon dd hh24:mi:ss TZR yyyy";
constexpr std::string_view kWeekdayDateLayout = "dy, dd mon yyyy";
// A run of five or more leading digits followed by '-' means a year above 9999.
constexpr std::size_t kMinYearDigitsBeyondRange = 5;

// The unsigned cast keeps bytes above 127, such as UTF-8 continuation bytes, from counting as
// blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    // Double quotes are peeled before single quotes, so "'x'" in double quotes yields x.
    for (const char quote : {'"', '\''}) {
        if (text.size() >= 2 && text.front() == quote && text.back() == quote)
            text = text.substr(1, text.size() - 2);
    }
    return text;
}

// "… AM hh:mi:ss": the word between the first and the second blank moves to the end.
void MoveAmPmToEnd(std::string& value)
{
    // The tokens "D PM T" become "D T PM"; text after the second blank keeps its order.
    const std::size_t first = value.find(' ');
    if (first == std::string::npos)
        return;
    const std::size_t second = value.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    const std::string word = value.substr(first + 1, second - first - 1);
    value = value.substr(0, first) + value.substr(second) + ' ' + word;
}

// "dy mon dd hh24:mi:ss +hhmm yyyy" -> "dy mon dd hh24:mi:ss yyyy +hhmm".
void MoveYearBeforeZone(std::string& value)
{
    // The value is trimmed first, so the year is the last word. "W M D T Z Y" becomes "W M D T Y
    // Z".
    const std::string text = Trim(value);
    const std::size_t yearStart = text.rfind(' ');
    if (yearStart == std::string::npos)
        return;
    const std::string year = text.substr(yearStart + 1);
    const std::string rest = Trim(std::string_view(text).substr(0, yearStart));
    const std::size_t zoneStart = rest.rfind(' ');
    if (zoneStart == std::string::npos)
        return;
    value = rest.substr(0, zoneStart + 1) + year + ' ' + rest.substr(zoneStart + 1);
}

}  // namespace

void TMysqlDateFormatParser::InitSpecialLayouts()
{
    // Every table layout with a zone needs reshaping, since MySQL wants the zone last.
    for (int i = 0; i < Table().Count(); ++i) {
        if (ContainsText(Table().At(i).layout, "TZR"))
            AddSpecialLayout(Table().At(i).layout);
    }
    AddSpecialLayout(kSevenDigitLayout);
    AddSpecialLayout(kSlashAmLayout);
    AddSpecialLayout(kDashAmLayout);
    AddSpecialLayout(kWeekdayDateLayout);
}

// MySQL reads six fraction digits at most, wants AM/PM after the time and the zone last.
void TMysqlDateFormatParser::RewriteSpecialValue()
{
    const std::string& layout = CurrentLayout();
    std::string& value = CurrentValue();
    // The last character, which is the seventh fraction digit when the value ends in it, is
    // removed because MySQL reads six digits.
    if (layout == kSevenDigitLayout) {
        if (!value.empty())
            value.pop_back();
    } else if (layout == kSevenDigitZoneLayout) {
        // The zone is stripped first, so the seventh fraction digit becomes the last character.
        StripTimeZone();
        value = Trim(value);
        if (!value.empty())
            value.pop_back();
    } else if (layout == kSlashAmLayout || layout == kDashAmLayout) {
        MoveAmPmToEnd(value);
    } else if (layout == kYearLastLayout) {
        MoveYearBeforeZone(value);
    }
}

void TMysqlDateFormatParser::NormalizeValue()
{
    NormalizeMonthNames();
    NormalizeAmPm();
    NormalizeIsoDate();
    NormalizeTimeZone();
    NormalizeWeekday();
}

std::string TMysqlDateFormatParser::ToDisplayFormat(std::string_view layout) const
{
    // Longer tokens come first: "hh24" before "hh" and "yyyy" before "yy". Otherwise "hh24" would
    // become "%h24".
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"yyyy", "%Y"}, {"yy", "%y"}, {"mm", "%m"},   {"mon", "%M"}, {"dy", "%w"}, {"dd", "%d"},
        {"hh24", "%H"}, {"hh", "%h"}, {"mi", "%i"},   {"ss", "%s"},  {"AM", "%p"},
    };
    std::string text(layout);
    for (const auto& [from, to] : kReplacements)
        text = ReplaceAll(text, from, to);
    std::string result;
    result.reserve(text.size());
    // Each run of 'f' becomes a single "%f", so "ss.fff" ends as "%s.%f".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'f') {
            result += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == 'f')
            ++i;
        result += "%f";
    }
    // An "%f" already present in the layout picks up a second '%' in the loop above, and that
    // extra '%' is removed here.
    return ReplaceAll(result, "%%f", "%f");
}

std::string TMysqlDateFormatParser::ToDatabaseFormat(std::string_view displayForm, TFieldType /*fieldType*/) const
{
    std::string text(displayForm);
    // Any layout mentioning ISODATE is replaced by a fixed one; its TZR is removed below.
    if (ContainsText(text, "ISODATE"))
        text = "yyyy-mm-ddThh24:mi:ss.fffTZR";
    text = ToDisplayFormat(text);
    // Longer keys come first, such as "Excel DateTime" before "Excel Date" and " TZR" before
    // "TZR", so no fragment is left behind. "%p %h:%i:%s" is reordered to match values rewritten
    // by MoveAmPmToEnd.
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"Excel DateTime", "%Y-%m-%d %H:%i:%s"}, {"Excel Date", "%Y-%m-%d"}, {"Excel Time", "%H:%i:%s"},
        {"%p %h:%i:%s", "%h:%i:%s %p"},          {" TZR", ""},               {"TZR", ""},
        {"GMT,", ""},                            {"%w,", ""},                {"%w ", ""},
    };
    for (const auto& [from, to] : kReplacements)
        text = ReplaceAll(text, from, to);
    return Trim(text);
}

void TMysqlDateFormatParser::CheckRepresentable(std::string_view value) const
{
    const std::string_view text = TrimView(value);
    const auto refuse = [text](std::string_view reason) {
        throw EConvertError("Date value '" + std::string(text) + "' cannot be stored: " + std::string(reason));
    };
    // The infinity words are matched without regard to case, after trimming and unquoting.
    if (EqualsIgnoreCase(text, "infinity") || EqualsIgnoreCase(text, "+infinity") ||
        EqualsIgnoreCase(text, "-infinity"))
        refuse("MySQL has no infinite dates");
    if (text.size() > 3 && EqualsIgnoreCase(text.substr(text.size() - 3), " BC"))
        refuse("MySQL holds no dates before the year 1");
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // "10000-01-01" has five digits before '-' and is refused, while "9999-12-31" has four and
    // passes.
    if (digits >= kMinYearDigitsBeyondRange && digits < text.size() && text[digits] == '-')
        refuse("MySQL holds the years 1 to 9999 only");
}

}  // namespace corvantis
