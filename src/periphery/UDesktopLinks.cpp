/*
 * Reads the three Help addresses from the [Help] section of an INI file, each empty when its key
 * is missing; DesktopLinks applies this to the program's own config file.
 */
#include "periphery/UDesktopLinks.h"

#include "base/UAppFolders.h"
#include "base/UMyIniFile.h"

namespace corvantis {

TDesktopLinks LoadDesktopLinks(const std::string& configFileName)
{
    const TIniFile ini(configFileName);
    TDesktopLinks links;
    links.homepage = ini.ReadString("Help", "Homepage", "");
    links.supportEmail = ini.ReadString("Help", "SupportEmail", "");
    links.checkUpdateUrl = ini.ReadString("Help", "CheckUpdateUrl", "");
    return links;
}

TDesktopLinks DesktopLinks() { return LoadDesktopLinks(ConfigFileName()); }

}  // namespace corvantis
