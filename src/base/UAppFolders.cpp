/*
 * Finds per-user folders from XDG variables, with fallbacks to the home folder. HomeFolder tries
 * $HOME, then the password database, then /tmp. ConfigHome and DocumentsFolder build on it, and
 * AppDataFolder creates the application folder when it is missing. Every folder answered ends in a
 * slash, so a caller can append a file name directly.
 */
#include "base/UAppFolders.h"

#include "base/UErrors.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis {

namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Only reached when HOME is unset or empty.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string ConfigHome()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return config;
    return HomeFolder() + "/.config";
}

// Takes its argument by value so the slash is appended in place; "" becomes "/".
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

std::string AppDataFolder(const std::string& name)
{
    const std::string folder = WithSlash(ConfigHome() + "/" + name);
    std::error_code error;
    // An existing folder is answered as it stands, without chmod, so its permissions are left
    // untouched.
    if (std::filesystem::is_directory(folder, error))
        return folder;
    std::filesystem::create_directories(folder, error);
    // The second check catches a create call that reported no error yet left no folder at the
    // path.
    if (error || !std::filesystem::is_directory(folder))
        throw EConvertError("Cannot create \"" + folder + "\"");
    ::chmod(folder.c_str(), 0700);
    return folder;
}

std::string DocumentsFolder()
{
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
        return WithSlash(documents);
    std::error_code error;
    const std::string candidate = HomeFolder() + "/Documents";
    if (std::filesystem::is_directory(candidate, error))
        return WithSlash(candidate);
    return WithSlash(HomeFolder());
}

std::string SettingsFileName() { return AppDataFolder("Quorvane") + "settings.ini"; }

std::string ConfigFileName() { return AppDataFolder("Corvantis") + "config.ini"; }

}  // namespace corvantis
