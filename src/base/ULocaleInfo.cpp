#include "base/ULocaleInfo.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>

namespace corvantis {

namespace {

// The locale the environment asks for (LC_ALL, LC_*, LANG); "C" when it cannot be loaded.
class TEnvironmentLocale {
public:
    explicit TEnvironmentLocale(int mask) : m_locale(newlocale(mask, "", static_cast<locale_t>(nullptr))) {}
    ~TEnvironmentLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    TEnvironmentLocale(const TEnvironmentLocale&) = delete;
    TEnvironmentLocale& operator=(const TEnvironmentLocale&) = delete;

    std::string Item(nl_item item, const char* fallback) const
    {
        const char* text = m_locale ? nl_langinfo_l(item, m_locale) : nullptr;
        return (text && *text) ? text : fallback;
    }

private:
    locale_t m_locale;
};

}  // namespace

std::string SystemDecimalSeparator() { return TEnvironmentLocale(LC_NUMERIC_MASK).Item(RADIXCHAR, "."); }

std::string SystemLanguageName()
{
    std::string language = TEnvironmentLocale(LC_IDENTIFICATION_MASK).Item(_NL_IDENTIFICATION_LANGUAGE, "");
    // The C and POSIX locales identify no language; they read as English.
    if (language.empty() || ContainsText(language, "i18n") || ContainsText(language, "ISO/IEC"))
        language = "English";
    return language;
}

std::string OperatingSystemText()
{
    std::string text;
    for (const auto& line : SplitLines(ReadTextFileIfExists("/etc/os-release"))) {
        if (StartsWithText(line, "PRETTY_NAME="))
            text = ReplaceAll(line.substr(line.find('=') + 1), "\"", "");
    }
    utsname names{};
    if (uname(&names) == 0) {
        if (text.empty())
            text = names.sysname;
        text += " ";
        text += names.release;
    }
    return Trim(text);
}

}  // namespace corvantis
