// The per-user settings store: registry-style keys and values kept in one INI file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// A key path such as "Software\Quorvane\Corvantis\TableSessions" is one section; its values are
// the section's entries. Every call reads the file afresh and every change is written at once,
// so several processes (the window and a scheduled run) can share the store.
// Section and value names are stored with "%", "]" and "=" percent-encoded.
class TSettingsStore {
public:
    TSettingsStore();                                   // the user's settings file
    explicit TSettingsStore(std::string fileName);      // another file (tests)

    const std::string& FileName() const { return m_fileName; }

    bool KeyExists(std::string_view keyPath) const;
    bool ValueExists(std::string_view keyPath, std::string_view name) const;
    // A missing value gives defaultValue; with createMissing it is also created with an empty text.
    std::string ReadString(std::string_view keyPath, std::string_view name, std::string_view defaultValue = "",
                           bool createMissing = false);
    void WriteString(std::string_view keyPath, std::string_view name, std::string_view value);
    bool ReadBool(std::string_view keyPath, std::string_view name, bool defaultValue = false);   // -1/0, True/False
    void WriteBool(std::string_view keyPath, std::string_view name, bool value);                 // "-1" / "0"
    void DeleteValue(std::string_view keyPath, std::string_view name);
    // Removes the key with all its subkeys.
    void DeleteKey(std::string_view keyPath);
    std::vector<std::string> ValueNames(std::string_view keyPath) const;
    // Names of the direct subkeys: key paths with this prefix and exactly one more segment.
    std::vector<std::string> SubKeys(std::string_view keyPath) const;

private:
    std::string m_fileName;
};

// The program's own key.
inline constexpr std::string_view kProgramKey = "Software\\Quorvane\\Corvantis";

std::string EncodeSettingsName(std::string_view name);
std::string DecodeSettingsName(std::string_view name);

}  // namespace corvantis
