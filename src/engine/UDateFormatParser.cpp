/*
 * Turns date text into a normalized string or a TDateTime, using the detector's layout table.
 * FormatValue picks the layout (detected per record or resolved from a chosen display form),
 * caches that layout's traits, converts spreadsheet serials and applies rewrites. ParseValue
 * resolves the layout, matches the prepared subject and reads the capture groups by their roles.
 * EnsurePrepared builds the display forms, the choice list and the special-layout flags lazily on
 * first use, and each shared display form remembers which of its layouts last matched. Layouts
 * found to carry local month names or AM/PM words are remembered until ResetDetections.
 */
#include "engine/UDateFormatParser.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/UStrUtils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>

namespace corvantis {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// Trims the same blank and control bytes as PrepareDateSubject, without upper-casing or removing
// quotes.
std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

void TrimRight(std::string& text)
{
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.pop_back();
}

// Linear scan starting at from; a part longer than the text can never be found.
std::size_t FindIgnoreCase(std::string_view text, std::string_view part, std::size_t from = 0)
{
    if (part.size() > text.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + part.size() <= text.size(); ++i) {
        if (EqualsIgnoreCase(text.substr(i, part.size()), part))
            return i;
    }
    return std::string_view::npos;
}

bool EndsIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// -1 marks an empty or non-numeric group; ParseMatched treats any negative field as invalid.
int DigitsValue(std::string_view digits)
{
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return digits.empty() ? -1 : value;
}

// Fraction digits as microseconds: ".5" is half a second and ".000007" seven microseconds;
// digits beyond the sixth are dropped.
int FractionMicroseconds(std::string_view digits)
{
    // An empty group pads to 000000 and reads as 0 microseconds; a non-digit within the first six
    // places gives -1.
    constexpr std::size_t kDigits = 6;
    int value = 0;
    for (std::size_t i = 0; i < kDigits; ++i) {
        const char c = i < digits.size() ? digits[i] : '0';
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The whole text must be a number: "43831.5" reads as 43831.5, while "12a" or empty text reads as
// 0.0.
double SerialOf(std::string_view text)
{
    double serial = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), serial);
    return (error == std::errc() && end == text.data() + text.size()) ? serial : 0.0;
}

// A time-zone offset at the end of a value: a sign, or a bare number that does not continue a
// time or a fraction.
const pcre2_real_code_8* ZoneExpression()
{
    // Compiled once per process on first use; every parser shares the returned pointer.
    static const TPcre2CodePtr code =
        CompileDateExpression(R"((?:[+|-]|(?<![\d:.]))(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)");
    return code.get();
}

std::string NoMatchText(std::string_view value, std::string_view format)
{
    return "'" + std::string(value) + "' does not match the date format " + std::string(format);
}

}  // namespace

bool IsNullDate(std::string_view value)
{
    static constexpr std::string_view kAlways[] = {"", "-", "--", "null", "n/a", "0000-00-00 00:00:00.0",
                                                   "00-00-0000", "0/0/0 0:0:0.0"};
    static constexpr std::string_view kLegacy[] = {"1899-12-31", "1899-12-31 00:00:00", "1900-01-01",
                                                   "1900-01-01 00:00:00"};
    // Example: " NULL " is trimmed to NULL and matches null regardless of case. The legacy dates
    // count only when legacyNullDates is set, and then they must match exactly.
    const std::string_view text = TrimView(value);
    for (const auto marker : kAlways) {
        if (EqualsIgnoreCase(text, marker))
            return true;
    }
    if (!AppConfig().legacyNullDates)
        return false;
    for (const auto marker : kLegacy) {
        if (text == marker)
            return true;
    }
    return false;
}

TDateFormatParser::TDateFormatParser() : m_table(TDateLayoutTable::Instance()) {}

TDateFormatParser::~TDateFormatParser() = default;

// Both conversions here return their input unchanged.
std::string TDateFormatParser::ToDisplayFormat(std::string_view layout) const { return std::string(layout); }

std::string TDateFormatParser::ToDatabaseFormat(std::string_view displayForm, TFieldType /*fieldType*/) const
{
    return std::string(displayForm);
}

std::string TDateFormatParser::DetectFormatOfValue(std::string_view value)
{
    return m_detector.DetectFormatOfValue(value);
}

std::string TDateFormatParser::DefaultFormat() const { return ToDisplayFormat(kDefaultLayout); }

// The comparison ignores case because the detector reports "Cannot Detect" while the constant is
// upper-case; an undetected value yields the default format.
std::string TDateFormatParser::DetectDisplayFormat(std::string_view value)
{
    std::string display = ToDisplayFormat(DetectFormatOfValue(value));
    return EqualsIgnoreCase(display, kCannotDetectUpper) ? DefaultFormat() : display;
}

// Each usable row replaces result, so the last non-empty, non-N/A value decides. Rows
// "12/31/1999", "" and "N/A" give mm/dd/yyyy, while a last value that cannot be detected gives the
// default.
std::string TDateFormatParser::DetectFromSample(const TSampleRows& rows, int column)
{
    const std::string defaultFormat = DefaultFormat();
    // The column must exist in the first row; later rows that are too short are skipped.
    if (rows.empty() || column < 0 || static_cast<std::size_t>(column) >= rows.front().size())
        return defaultFormat;
    std::string result = defaultFormat;
    for (const auto& row : rows) {
        if (static_cast<std::size_t>(column) >= row.size())
            continue;
        const std::string_view value = TrimView(row[static_cast<std::size_t>(column)]);
        if (value.empty() || EqualsIgnoreCase(value, "N/A"))
            continue;
        result = DetectFormatOfValue(value);
    }
    if (EqualsIgnoreCase(result, kCannotDetectUpper))
        return defaultFormat;
    // The default is already a display form and is not converted again.
    return result == defaultFormat ? result : ToDisplayFormat(result);
}

// Unlike DetectFromSample, it keeps N/A values, needs no column in the first row, and returns the
// raw layout or CANNOT DETECT instead of the default.
std::string TDateFormatParser::DetectFromSampleForFile(const TSampleRows& rows, int column)
{
    std::string result(kCannotDetectUpper);
    if (column < 0)
        return result;
    for (const auto& row : rows) {
        if (static_cast<std::size_t>(column) >= row.size())
            continue;
        const std::string_view value = TrimView(row[static_cast<std::size_t>(column)]);
        if (!value.empty())
            result = DetectFormatOfValue(value);
    }
    return result;
}

void TDateFormatParser::EnsurePrepared()
{
    // The flag is set before the work starts, so a call back into EnsurePrepared during
    // InitSpecialLayouts returns at once.
    if (m_prepared)
        return;
    m_prepared = true;
    // Sized to the table before InitSpecialLayouts runs; AddSpecialLayout writes into it by index
    // and relies on this size.
    m_specialByIndex.assign(static_cast<std::size_t>(m_table.Count()), false);
    m_choices.clear();
    // The auto-detect entry comes first, so choice i + 1 shows table entry i; indexes whose
    // display forms coincide collect under one key.
    m_choices.emplace_back(kAutoDetect);
    for (int i = 0; i < m_table.Count(); ++i) {
        std::string display = ToDisplayFormat(m_table.At(i).layout);
        m_layoutsOfDisplayForm[display].indexes.push_back(i);
        m_choices.push_back(std::move(display));
    }
    InitSpecialLayouts();
}

void TDateFormatParser::AddSpecialLayout(std::string_view layout)
{
    // A name missing from the table is ignored; the cached traits are dropped so the next
    // SetCurrentLayout recomputes the special flag.
    const int index = m_table.IndexOf(layout);
    if (index >= 0)
        m_specialByIndex[static_cast<std::size_t>(index)] = true;
    m_traitsValid = false;
}

const std::vector<std::string>& TDateFormatParser::FormatChoices()
{
    EnsurePrepared();
    return m_choices;
}

// A format that is not a display form is taken as a layout itself; a shared display form maps to
// its first layout.
std::string TDateFormatParser::LayoutOfFormat(std::string_view format)
{
    EnsurePrepared();
    const auto found = m_layoutsOfDisplayForm.find(format);
    return found == m_layoutsOfDisplayForm.end() ? std::string(format) : m_table.At(found->second.indexes.front()).layout;
}

void TDateFormatParser::ResetDetections()
{
    m_monthNameLayouts.clear();
    m_amPmLayouts.clear();
}

// A display form several layouts share (MySQL writes every fraction as %f) stands for the first
// of them that matches the value, so that the value still gets the handling its layout needs.
int TDateFormatParser::ResolveLayoutIndex(std::string_view format, std::string_view value,
                                          const std::string_view* preparedSubject, bool& matched)
{
    // matched tells the caller whether m_detector already holds a successful match of this
    // subject; when it is false, the caller must do the match itself.
    matched = false;
    const auto found = m_layoutsOfDisplayForm.find(format);
    // A format that is not a display form is looked up as a layout name, giving -1 when it is
    // neither.
    if (found == m_layoutsOfDisplayForm.end())
        return m_table.IndexOf(format);
    TDisplayLayouts& layouts = found->second;
    if (layouts.indexes.size() == 1)
        return layouts.indexes.front();
    // The shared layouts differ in their fraction length, so at most one of them matches.
    const std::string_view subject = preparedSubject ? *preparedSubject : PrepareDateSubject(value, m_subjectBuffer);
    // lastHit is stored per display form, so a run of values with the same fraction length usually
    // needs only one match.
    if (layouts.lastHit >= 0 && m_detector.Match(layouts.lastHit, subject)) {
        matched = true;
        return layouts.lastHit;
    }
    for (const int index : layouts.indexes) {
        if (index != layouts.lastHit && m_detector.Match(index, subject)) {
            matched = true;
            layouts.lastHit = index;
            return index;
        }
    }
    // When no shared layout matched, the first is returned with matched false, so ParseValue's own
    // match raises the error.
    return layouts.indexes.front();
}

void TDateFormatParser::SetCurrentLayout(std::string_view layout, int index)
{
    // Recomputing is skipped when both the layout text and the index equal the cached ones and no
    // special layout was added since.
    if (m_traitsValid && m_traits.index == index && m_layout == layout)
        return;
    m_layout.assign(layout);
    const std::string upper = UpperCase(layout);
    m_traits = {};
    m_traits.index = index;
    // MON, ISODATE and TZR are found regardless of case, but AM and dy only as written, so a
    // lower-case am in a format does not set amPm.
    m_traits.month = upper.find("MON") != std::string::npos;
    m_traits.amPm = layout.find("AM") != std::string_view::npos;
    m_traits.isoDate = upper.find("ISODATE") != std::string::npos;
    m_traits.zone = upper.find("TZR") != std::string::npos;
    m_traits.weekday = layout.find("dy") != std::string_view::npos;
    m_traits.weekdayComma = layout.find("dy,") != std::string_view::npos;
    m_traits.special = index >= 0 && m_specialByIndex[static_cast<std::size_t>(index)];
    // The excel codes are 1 for time, 2 for date and 3 for date-time; every other layout keeps 0.
    if (layout == kExcelTimeLayout)
        m_traits.excel = 1;
    else if (layout == kExcelDateLayout)
        m_traits.excel = 2;
    else if (layout == kExcelDateTimeLayout)
        m_traits.excel = 3;
    m_traitsValid = true;
}

std::string TDateFormatParser::FormatValue(std::string_view value, std::string_view format)
{
    EnsurePrepared();
    // An empty value stays empty and is not checked.
    if (value.empty())
        return {};
    CheckRepresentable(value);
    m_value.assign(value);
    int index = -1;
    if (EqualsIgnoreCase(format, kDetectPerRecord)) {
        index = m_detector.DetectLayoutIndex(value);
        // With per-record detection, an undetected value gets the Cannot Detect layout and index
        // -1, so neither the special rewrite nor the serial conversion applies.
        SetCurrentLayout(index < 0 ? kCannotDetect : std::string_view(m_table.At(index).layout), index);
    } else {
        bool matched = false;
        index = ResolveLayoutIndex(format, value, nullptr, matched);
        // An unresolved format serves as the layout text itself, so the traits come from the
        // format string.
        SetCurrentLayout(index < 0 ? format : std::string_view(m_table.At(index).layout), index);
    }
    // The special rewrite sees the value as given, the serial conversion runs next, and
    // NormalizeValue receives the converted text.
    if (m_traits.special)
        RewriteSpecialValue();
    if (m_traits.excel != 0)
        ConvertSerial();
    NormalizeValue();
    return m_value;
}

void TDateFormatParser::ConvertSerial()
{
    const std::string_view text = PrepareDateSubject(m_value, m_subjectBuffer);
    const double serial = SerialOf(text);
    const TDateTime moment = SerialToDateTime(serial);
    // Examples: "0.5" is below 1 and gives only time text, "43831.5" gives date and time, and
    // "43831" gives only the date.
    if (serial < 1)
        m_value = TimeText(moment);
    else if (text.find('.') != std::string_view::npos)
        m_value = DateText(moment) + ' ' + TimeText(moment);
    else
        m_value = DateText(moment);
}

// Once a layout's values have needed translation, every later value of that layout is translated
// without testing its traits. Otherwise translation is tried only for layouts with MON, and the
// layout is remembered when the translator returns true.
void TDateFormatParser::NormalizeMonthNames()
{
    if (m_monthNameLayouts.contains(m_layout)) {
        m_translator.TranslateMonthNames(m_value);
        return;
    }
    if (m_traits.month && m_translator.TranslateMonthNames(m_value))
        m_monthNameLayouts.insert(m_layout);
}

// As with month names, a layout is remembered once HasLocalAmPm finds a local word in one of its
// values, and every later value of it is translated.
void TDateFormatParser::NormalizeAmPm()
{
    if (m_amPmLayouts.contains(m_layout)) {
        m_translator.TranslateAmPm(m_value);
        return;
    }
    if (m_traits.amPm && m_translator.HasLocalAmPm(m_value)) {
        m_amPmLayouts.insert(m_layout);
        m_translator.TranslateAmPm(m_value);
    }
}

void TDateFormatParser::NormalizeIsoDate()
{
    if (!m_traits.isoDate)
        return;
    constexpr std::string_view kOpen = "ISODate(\"";
    const std::size_t open = FindIgnoreCase(m_value, kOpen);
    if (open == std::string_view::npos)
        return;
    const std::size_t begin = open + kOpen.size();
    const std::size_t close = m_value.find("\")", begin);
    if (close == std::string::npos)
        return;
    // Example: ISODate("2020-01-02T03:04:05Z") becomes 2020-01-02T03:04:05Z. The tail is cut
    // first, so begin still points at the same character.
    m_value.erase(close);
    m_value.erase(0, begin);
}

void TDateFormatParser::StripTimeZone()
{
    // Example: in "12:30:00+02:00" the match starts at the plus sign, offset 8; a colon lies
    // before it, so the value becomes "12:30:00".
    if (!m_detector.MatchCode(ZoneExpression(), m_value))
        return;
    const std::size_t start = m_detector.MatchStart();
    // A signed number is a zone only after a time: "2020-04-03" keeps its day.
    if (start == 0 || m_value.find(':') >= start)
        return;
    m_value.erase(start);
}

void TDateFormatParser::NormalizeTimeZone()
{
    if (!m_traits.zone && !m_traits.isoDate)
        return;
    // Example: "Mon Jan 06 2020 10:00:00 GMT+0100" loses +0100, then GMT, then the trailing blank.
    StripTimeZone();
    if (EndsIgnoreCase(m_value, "GMT") || EndsIgnoreCase(m_value, "UTC"))
        m_value.resize(m_value.size() - 3);
    // ISODate values are UTC marked with a final Z, which the string-to-date functions refuse.
    if (m_traits.isoDate && m_value.size() > 1 && (m_value.back() == 'Z' || m_value.back() == 'z') &&
        m_value[m_value.size() - 2] >= '0' && m_value[m_value.size() - 2] <= '9')
        m_value.pop_back();
    TrimRight(m_value);
}

void TDateFormatParser::NormalizeWeekday()
{
    if (!m_traits.weekday)
        return;
    // Example: "Mon, 06 Jan 2020" under a dy, layout is cut through the comma and the blank after
    // it, giving "06 Jan 2020".
    const std::size_t pos = m_value.find(m_traits.weekdayComma ? ',' : ' ');
    if (pos == std::string::npos)
        return;
    m_value.erase(0, pos + 1);
    TrimRight(m_value);
    std::size_t leading = 0;
    while (leading < m_value.size() && IsBlankOrControl(m_value[leading]))
        ++leading;
    m_value.erase(0, leading);
}

TDateTime TDateFormatParser::ParseValue(std::string_view value, std::string_view format)
{
    // Unlike FormatValue, there is no early return for an empty value.
    EnsurePrepared();
    CheckRepresentable(value);
    const std::string_view subject = PrepareDateSubject(value, m_subjectBuffer);
    bool matched = false;
    // The prepared subject is passed in so it is not prepared twice; it views m_subjectBuffer.
    const int index = ResolveLayoutIndex(format, value, &subject, matched);
    if (index < 0)
        throw EConvertError(NoMatchText(value, format));
    const std::string& layout = m_table.At(index).layout;
    // Serial and ISODate layouts are handled without reading this match's groups.
    if (layout == kExcelTimeLayout || layout == kExcelDateLayout || layout == kExcelDateTimeLayout)
        return SerialToDateTime(SerialOf(subject));
    if (layout == kIsoDateLayout)
        return ParseIsoDate(subject, value);
    // When ResolveLayoutIndex has not already matched, the subject is matched here, so the groups
    // ParseMatched reads belong to this value.
    if (!matched && !m_detector.Match(index, subject))
        throw EConvertError(NoMatchText(value, format));
    return ParseMatched(index, value);
}

TDateTime TDateFormatParser::ParseIsoDate(std::string_view subject, std::string_view value)
{
    // The marker is upper-case because the subject was upper-cased; a missing opening or closing
    // part throws.
    constexpr std::string_view kOpen = "ISODATE(\"";
    const std::size_t open = subject.find(kOpen);
    const std::size_t close = open == std::string_view::npos ? open : subject.find("\")", open + kOpen.size());
    if (close == std::string_view::npos)
        throw EConvertError(NoMatchText(value, kIsoDateLayout));
    const std::string_view inner = subject.substr(open + kOpen.size(), close - open - kOpen.size());
    // inner views m_subjectBuffer while the detector prepares into its own buffer, so detection
    // does not overwrite it; an ISODate nested inside is refused.
    const int index = m_detector.DetectLayoutIndex(inner);
    if (index < 0 || m_table.At(index).layout == kIsoDateLayout)
        throw EConvertError(NoMatchText(value, kIsoDateLayout));
    return ParseMatched(index, value);
}

// Reads the groups of the last match by their roles. Hours and minutes of a time zone are not
// part of the time; the AM/PM word turns 12 AM into 0 and afternoon hours into 13..23.
TDateTime TDateFormatParser::ParseMatched(int index, std::string_view value)
{
    const std::vector<TDatePiece>& pieces = m_table.At(index).pieces;
    TDateTime result;
    int century = -1;
    bool haveAmPm = false;
    bool isPm = false;
    bool valid = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Group i + 1 belongs to pieces[i]; blanks around a group are trimmed before it is read.
        const std::string_view text = TrimView(m_detector.Group(static_cast<int>(i) + 1));
        switch (pieces[i]) {
        case TDatePiece::Year4: result.year = DigitsValue(text); break;
        case TDatePiece::Century: century = DigitsValue(text); break;
        case TDatePiece::Year2: {
            const int twoDigits = DigitsValue(text);
            // Without a preceding century group the century is 20, so "31/12/99" under dd/mm/yy
            // reads as 2099.
            result.year = twoDigits < 0 ? -1 : (century >= 0 ? century : 20) * 100 + twoDigits;
            break;
        }
        case TDatePiece::Month: result.month = DigitsValue(text); break;
        case TDatePiece::MonthName: result.month = m_translator.MonthNumber(text); break;
        case TDatePiece::Day: result.day = DigitsValue(text); break;
        case TDatePiece::Hour: result.hour = DigitsValue(text); break;
        case TDatePiece::Minute: result.minute = DigitsValue(text); break;
        case TDatePiece::Second: result.second = DigitsValue(text); break;
        case TDatePiece::Fraction: result.microsecond = FractionMicroseconds(text); break;
        case TDatePiece::AmPm: haveAmPm = m_translator.ReadAmPm(text, isPm); break;
        case TDatePiece::ZoneHour:
        case TDatePiece::ZoneMinute:
        case TDatePiece::Unused: break;
        }
        // Validity can only fall, so a single negative field read from any group rejects the
        // value.
        valid = valid && result.year >= 0 && result.month >= 0 && result.day >= 0 && result.hour >= 0 &&
                result.minute >= 0 && result.second >= 0 && result.microsecond >= 0;
    }
    // Without an AM/PM group, a PM anywhere in the raw value, in any case, marks an afternoon
    // time.
    if (!haveAmPm)
        isPm = FindIgnoreCase(value, "PM") != std::string_view::npos;
    // Examples: 1 PM gives 13, 12 PM stays 12, and 12 AM becomes 0 only when the layout has an
    // AM/PM group.
    if (isPm && result.hour < 12)
        result.hour += 12;
    else if (haveAmPm && !isPm && result.hour == 12)
        result.hour = 0;
    if (!valid || !IsValidDateTime(result))
        throw EConvertError("'" + std::string(value) + "' is not a valid date and time");
    return result;
}

}  // namespace corvantis
