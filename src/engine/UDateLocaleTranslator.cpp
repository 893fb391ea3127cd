#include "engine/UDateLocaleTranslator.h"

#include <algorithm>
#include <utility>
#include <langinfo.h>
#include <locale.h>

namespace corvantis {

namespace {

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

class TTimeLocale {
public:
    TTimeLocale() : m_locale(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr))) {}
    ~TTimeLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    TTimeLocale(const TTimeLocale&) = delete;
    TTimeLocale& operator=(const TTimeLocale&) = delete;

    std::string Item(nl_item item, std::string_view fallback) const
    {
        const char* text = m_locale ? nl_langinfo_l(item, m_locale) : nullptr;
        return (text && *text) ? std::string(text) : std::string(fallback);
    }

private:
    locale_t m_locale;
};

constexpr std::array<std::string_view, 12> kCMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

TDateLocaleTranslator::TDateLocaleTranslator()
{
    const TTimeLocale locale;
    static constexpr nl_item kAbbreviatedMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                                     ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    for (std::size_t i = 0; i < m_localMonths.size(); ++i)
        m_localMonths[i] = locale.Item(kAbbreviatedMonths[i], kCMonthNames[i]);
    // Locales without a 12-hour clock have no AM/PM words; the English ones stand in.
    m_localAm = locale.Item(AM_STR, "AM");
    m_localPm = locale.Item(PM_STR, "PM");
}

TDateLocaleTranslator::TDateLocaleTranslator(std::array<std::string, 12> localMonths, std::string localAm,
                                             std::string localPm)
    : m_localMonths(std::move(localMonths)), m_localAm(std::move(localAm)), m_localPm(std::move(localPm))
{
}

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
