// Per-user folders: application data, documents, and the settings file that stands in for the registry.
#pragma once

#include <string>

namespace corvantis {

// $XDG_CONFIG_HOME (or ~/.config) + "/" + name + "/", created with mode 0700 when missing.
// Raises EConvertError "Cannot create \"<folder>\"" when it cannot be created.
std::string AppDataFolder(const std::string& name);

// $XDG_DOCUMENTS_DIR, else ~/Documents when it exists, else the home folder; with a trailing "/".
std::string DocumentsFolder();

// The per-user settings file: $XDG_CONFIG_HOME/Quorvane/settings.ini.
std::string SettingsFileName();

// The program's configuration file: AppDataFolder("Corvantis") + "config.ini".
std::string ConfigFileName();

}  // namespace corvantis
