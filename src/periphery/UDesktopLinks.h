// The maker's addresses the Help menu offers, read from config.ini. Each defaults to empty, and an
// empty one disables its menu item: the program contacts nobody unless the user configured it.
#pragma once

#include <string>

namespace corvantis {

struct TDesktopLinks {
    std::string homepage;         // [Help] Homepage: a web page
    std::string supportEmail;     // [Help] SupportEmail: a mail address
    std::string checkUpdateUrl;   // [Help] CheckUpdateUrl: the page that tells about new versions
};

TDesktopLinks LoadDesktopLinks(const std::string& configFileName);

// From the program's config.ini.
TDesktopLinks DesktopLinks();

}  // namespace corvantis
