/*
 * Maps month and AM/PM words between the environment's LC_TIME locale and English. The constructor
 * reads twelve short month names and the AM and PM words once. Every other method is const and
 * only reads those names. MonthNumber and ReadAmPm recognise a single word, while
 * TranslateMonthNames and TranslateAmPm rewrite a whole value in place.
 */
#include "engine/UDateLocaleTranslator.h"

#include "base/ULocaleInfo.h"

#include <algorithm>
#include <utility>
#include <langinfo.h>
#include <locale.h>

namespace corvantis {

namespace {

// Lower-cases ASCII only, so comparisons do not depend on the process locale; bytes outside A-Z,
// including those of non-ASCII letters, compare exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

constexpr std::array<std::string_view, 12> kCMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

TDateLocaleTranslator::TDateLocaleTranslator()
{
    // Locales without a 12-hour clock have no AM/PM words; the English ones stand in.
    static constexpr TLocaleItem kItems[] = {
        {ABMON_1, kCMonthNames[0]}, {ABMON_2, kCMonthNames[1]},   {ABMON_3, kCMonthNames[2]},
        {ABMON_4, kCMonthNames[3]}, {ABMON_5, kCMonthNames[4]},   {ABMON_6, kCMonthNames[5]},
        {ABMON_7, kCMonthNames[6]}, {ABMON_8, kCMonthNames[7]},   {ABMON_9, kCMonthNames[8]},
        {ABMON_10, kCMonthNames[9]}, {ABMON_11, kCMonthNames[10]}, {ABMON_12, kCMonthNames[11]},
        {AM_STR, "AM"},             {PM_STR, "PM"}};
    // texts comes back in kItems order: indexes 0 to 11 are January to December, 12 is AM and 13
    // is PM. The moves below rely on that order.
    auto texts = EnvironmentLocaleItems(LC_TIME_MASK, kItems);
    std::move(texts.begin(), texts.begin() + 12, m_localMonths.begin());
    m_localAm = std::move(texts[12]);
    m_localPm = std::move(texts[13]);
}

TDateLocaleTranslator::TDateLocaleTranslator(std::array<std::string, 12> localMonths, std::string localAm,
                                             std::string localPm)
    : m_localMonths(std::move(localMonths)), m_localAm(std::move(localAm)), m_localPm(std::move(localPm))
{
}

// Local names must match the whole word, and empty local names are skipped because an empty word
// would match them. English abbreviations then match as prefixes, so "Sept" and "September" both
// give 9. "Se" gives 0 unless it is a local name, because it is shorter than every abbreviation.
int TDateLocaleTranslator::MonthNumber(std::string_view word) const
{
    for (std::size_t i = 0; i < m_localMonths.size(); ++i) {
        if (!m_localMonths[i].empty() && SameIgnoringCase(word, m_localMonths[i]))
            return static_cast<int>(i) + 1;
    }
    for (std::size_t i = 0; i < kEnglishMonthAbbreviations.size(); ++i) {
        if (StartsIgnoringCase(word, kEnglishMonthAbbreviations[i]))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool TDateLocaleTranslator::TranslateMonthNames(std::string& value) const
{
    bool found = false;
    for (std::size_t i = 0; i < m_localMonths.size(); ++i) {
        const std::string& local = m_localMonths[i];
        // Names that already equal the English ones, ignoring case, are not rewritten. The search
        // below is case-sensitive, so a local "Okt" is found in "3 Okt 2020", which becomes "3 oct
        // 2020", but not in "3 OKT 2020".
        if (local.empty() || SameIgnoringCase(local, kEnglishMonthAbbreviations[i]))
            continue;
        const std::size_t pos = value.find(local);
        if (pos == std::string::npos)
            continue;
        value.replace(pos, local.size(), kEnglishMonthAbbreviations[i]);
        found = true;
    }
    return found;
}

bool TDateLocaleTranslator::HasLocalAmPm(std::string_view value) const
{
    // The comparison with "AM"/"PM" is exact, so a locale that uses those English words has
    // nothing local to report.
    const bool am = m_localAm != "AM" && value.find(m_localAm) != std::string_view::npos;
    const bool pm = m_localPm != "PM" && value.find(m_localPm) != std::string_view::npos;
    return am || pm;
}

void TDateLocaleTranslator::TranslateAmPm(std::string& value) const
{
    if (m_localAm != "AM") {
        if (const std::size_t pos = value.find(m_localAm); pos != std::string::npos)
            value.replace(pos, m_localAm.size(), "AM");
    }
    if (m_localPm != "PM") {
        if (const std::size_t pos = value.find(m_localPm); pos != std::string::npos)
            value.replace(pos, m_localPm.size(), "PM");
    }
}

bool TDateLocaleTranslator::ReadAmPm(std::string_view word, bool& isPm) const
{
    // PM is tested first, so a word that equals both local forms counts as PM.
    if (SameIgnoringCase(word, "PM") || SameIgnoringCase(word, m_localPm)) {
        isPm = true;
        return true;
    }
    if (SameIgnoringCase(word, "AM") || SameIgnoringCase(word, m_localAm)) {
        isPm = false;
        return true;
    }
    return false;
}

}  // namespace corvantis
