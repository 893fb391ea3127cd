#include "base/ULocaleInfo.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <sys/utsname.h>

namespace corvantis {

namespace {

// Parallel lanes build their date and number parsers at the same time, each loading the locale.
// glibc guards its locale lists with a lock of its own that ThreadSanitizer cannot see, which
// then reports the loads and frees as races; one lock of ours around each load shows the order.
std::mutex g_localeLoad;

}  // namespace

std::vector<std::string> EnvironmentLocaleItems(int categoryMask, std::span<const TLocaleItem> items)
{
    std::vector<std::string> texts;
    texts.reserve(items.size());
    const std::lock_guard lock(g_localeLoad);
    const locale_t locale = newlocale(categoryMask, "", static_cast<locale_t>(nullptr));
    for (const auto& [item, fallback] : items) {
        const char* text = locale ? nl_langinfo_l(item, locale) : nullptr;
        texts.emplace_back((text && *text) ? std::string_view(text) : fallback);
    }
    if (locale)
        freelocale(locale);
    return texts;
}

std::string SystemDecimalSeparator()
{
    const TLocaleItem radix{RADIXCHAR, "."};
    return EnvironmentLocaleItems(LC_NUMERIC_MASK, {&radix, 1}).front();
}

std::string SystemLanguageName()
{
    const TLocaleItem languageItem{_NL_IDENTIFICATION_LANGUAGE, ""};
    std::string language = EnvironmentLocaleItems(LC_IDENTIFICATION_MASK, {&languageItem, 1}).front();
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
