// What the user's regional settings say, read from the process environment's locale
// without changing the process's own C locale.
#pragma once

#include <string>

namespace corvantis {

std::string SystemDecimalSeparator();   // "." in the C locale
std::string SystemLanguageName();       // "English" for en_US; the locale name when unknown
std::string OperatingSystemText();      // e.g. "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64"

}  // namespace corvantis
