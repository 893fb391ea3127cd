/*
 * Converts date layouts into the upper-case PostgreSQL format text used in to_timestamp calls.
 * NormalizeValue runs four passes in a fixed order. ToDatabaseFormat sends every form except EXCEL
 * forms through ToDisplayFormat, then expands the EXCEL shortcuts and drops TZR. ToDisplayFormat
 * lowers TZ and Time before it quotes the capital T separators and upper-cases the text again at
 * the end.
 */
#include "engine/UPostgresDateFormatParser.h"

#include "base/UStrUtils.h"

#include <algorithm>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresDateFormatParser, TPostgresDateFormatParser);

namespace {

// The loop below starts at this run length and counts down, so a long run is replaced before any
// shorter run inside it. Run upward, "ffffff" would become six separate MS marks instead of one
// US.
constexpr int kLongestFractionRun = 12;
// Runs of up to three f become MS and longer runs become US: the test n < kMillisecondDigits + 1
// sends n = 3 to MS and n = 4 to US.
constexpr int kMillisecondDigits = 3;

// Every capital T outside double quotes becomes "T", so quoted separators stay as they are.
std::string QuoteSeparators(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 8);
    // Each double quote flips this flag, so an unbalanced quote leaves the rest of the text
    // counted as quoted.
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        // Example: YYYY-MM-DDTHH24 becomes YYYY-MM-DD"T"HH24, while a T already written as "T" is
        // copied as it is.
        if (c == 'T' && !quoted)
            result += "\"T\"";
        else
            result += c;
    }
    return result;
}

}  // namespace

void TPostgresDateFormatParser::NormalizeValue()
{
    NormalizeAmPm();
    NormalizeMonthNames();
    NormalizeIsoDate();
    NormalizeTimeZone();
}

std::string TPostgresDateFormatParser::ToDisplayFormat(std::string_view layout) const
{
    // Layout names always hold lower-case letters; a text without any is a display form already.
    if (std::none_of(layout.begin(), layout.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return std::string(layout);
    std::string text(layout);
    // Example: ss.fff is replaced at n = 3 and gives ss.MS; ffffff is replaced at n = 6 and gives
    // US.
    for (int n = kLongestFractionRun; n >= 1; --n)
        text = ReplaceAll(text, std::string(static_cast<std::size_t>(n), 'f'), n < kMillisecondDigits + 1 ? "MS" : "US");
    // Lowering TZ and Time hides their capital T from QuoteSeparators, and UpperCase restores
    // them. Example: MSTZR becomes MStzR, its T is left unquoted, and the final text is MSTZR
    // again.
    text = ReplaceAll(text, "TZ", "tz");
    text = ReplaceAll(text, "Time", "time");
    // A layout equal to kCannotDetectUpper, ignoring case, keeps its capital T letters unquoted.
    if (!EqualsIgnoreCase(layout, kCannotDetectUpper))
        text = QuoteSeparators(text);
    return UpperCase(text);
}

std::string TPostgresDateFormatParser::ToDatabaseFormat(std::string_view displayForm, TFieldType /*fieldType*/) const
{
    std::string text(displayForm);
    // EXCEL forms are only upper-cased. ToDisplayFormat would quote the capital T inside a
    // mixed-case word such as DateTime, and the replacements below would then no longer match.
    if (ContainsText(text, "EXCEL")) {
        text = UpperCase(text);
    } else {
        // Any text containing ISODATE is replaced whole. Traced: it becomes
        // YYYY-MM-DD"T"HH24:MI:SS.MSTZR, and the TZR removal below leaves
        // YYYY-MM-DD"T"HH24:MI:SS.MS.
        if (ContainsText(text, "ISODATE"))
            text = "yyyy-mm-ddThh24:mi:ss.fffTZR";
        text = ToDisplayFormat(text);
    }
    // EXCEL DATETIME must be replaced before EXCEL DATE, which is its prefix. The other order
    // would leave YYYY-MM-DDTIME.
    text = ReplaceAll(text, "EXCEL DATETIME", "YYYY-MM-DD HH24:MI:SS");
    text = ReplaceAll(text, "EXCEL DATE", "YYYY-MM-DD");
    text = ReplaceAll(text, "EXCEL TIME", "HH24:MI:SS");
    // The TZR mark is removed together with its leading space first, so "SS TZR" leaves no
    // trailing space; any bare TZR goes next.
    text = ReplaceAll(text, " TZR", "");
    return ReplaceAll(text, "TZR", "");
}

}  // namespace corvantis
