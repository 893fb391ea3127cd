// Local month and AM/PM names of the user's regional settings, and their English equivalents.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvantis {

inline constexpr std::array<std::string_view, 12> kEnglishMonthAbbreviations = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

class TDateLocaleTranslator {
public:
    // Names from the environment's LC_TIME locale (LC_ALL, LC_TIME, LANG), read without touching
    // the process's own locale; the C locale gives the English names.
    TDateLocaleTranslator();
    // Explicit names, for a caller that knows them (and for tests).
    TDateLocaleTranslator(std::array<std::string, 12> localMonths, std::string localAm, std::string localPm);

    const std::array<std::string, 12>& LocalMonths() const { return m_localMonths; }
    const std::string& LocalAm() const { return m_localAm; }
    const std::string& LocalPm() const { return m_localPm; }

    // Month number 1..12 of a month word: a local short name, an English abbreviation, or a word
    // starting with one (so "march" is 3); letter case is ignored. 0 when it is no month.
    int MonthNumber(std::string_view word) const;

    // Replaces in value the first occurrence of each local short month name by its English
    // abbreviation; true when one was found. Names equal to the English ones are left alone.
    bool TranslateMonthNames(std::string& value) const;
    // True when the value holds a local AM or PM word that differs from "AM"/"PM".
    bool HasLocalAmPm(std::string_view value) const;
    // The first local AM word becomes "AM", the first local PM word "PM".
    void TranslateAmPm(std::string& value) const;
    // True for "AM"/"PM" or the local words (letter case ignored), setting isPm.
    bool ReadAmPm(std::string_view word, bool& isPm) const;

private:
    std::array<std::string, 12> m_localMonths;
    std::string m_localAm;
    std::string m_localPm;
};

}  // namespace corvantis
