// What the user's regional settings say, read from the process environment's locale
// without changing the process's own C locale.
#pragma once

#include <langinfo.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

struct TLocaleItem {
    nl_item item;
    std::string_view fallback;  // stands in when the locale has no text for the item
};

// The texts of items of the environment's locale (LC_ALL, LC_*, LANG) for the categories of
// categoryMask (LC_TIME_MASK, ...), in the order asked; the "C" locale's when it cannot be loaded.
std::vector<std::string> EnvironmentLocaleItems(int categoryMask, std::span<const TLocaleItem> items);

std::string SystemDecimalSeparator();   // "." in the C locale
std::string SystemLanguageName();       // "English" for en_US; the locale name when unknown
std::string OperatingSystemText();      // e.g. "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64"

}  // namespace corvantis
