/*
 * Maps registry-style key paths and value names onto INI sections and keys in one file, opening a
 * fresh TIniFile for every call and writing back through UpdateFile before returning. Names pass
 * through EncodeSettingsName, so characters the INI parser treats specially stay inside the name.
 * Value texts pass through EscapeLineBreaks and UnescapeLineBreaks, so each fits on one line.
 * Subkeys are not stored separately; they are sections whose names extend a key path by "\" and
 * further segments.
 */
#include "base/USettingsStore.h"

#include "base/UAppFolders.h"
#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"

#include <set>

namespace corvantis {

namespace {

// Passed to every UpdateFile call, so a file the store creates gets read and write access for its
// owner only, while an existing file keeps its mode.
constexpr mode_t kSettingsMode = 0600;   // the store may hold encrypted passwords

std::string NormalizeKeyPath(std::string_view keyPath)
{
    std::string path = Trim(keyPath);
    // Trailing backslashes are dropped, so "A\B\" and "A\B" name the same section.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return EncodeSettingsName(path);
}

}  // namespace

std::string EncodeSettingsName(std::string_view name)
{
    std::string encoded;
    for (const char c : name) {
        switch (c) {
        // "]" would end a section header early and "=" would split a key line; "%" is encoded too,
        // so that the escapes stay reversible.
        case '%': encoded += "%25"; break;
        case ']': encoded += "%5D"; break;
        case '=': encoded += "%3D"; break;
        default: encoded += c;
        }
    }
    return encoded;
}

std::string DecodeSettingsName(std::string_view name)
{
    // "%25" is decoded last. The name "a%5Db" is stored as "a%255Db", and decoding "%25" first
    // would turn that into "a%5Db" and then into "a]b".
    return ReplaceAll(ReplaceAll(ReplaceAll(name, "%5D", "]"), "%3D", "="), "%25", "%");
}

TSettingsStore::TSettingsStore() : m_fileName(SettingsFileName()) {}

TSettingsStore::TSettingsStore(std::string fileName) : m_fileName(std::move(fileName)) {}

bool TSettingsStore::KeyExists(std::string_view keyPath) const
{
    return TIniFile(m_fileName).SectionExists(NormalizeKeyPath(keyPath));
}

bool TSettingsStore::ValueExists(std::string_view keyPath, std::string_view name) const
{
    return TIniFile(m_fileName).ValueExists(NormalizeKeyPath(keyPath), EncodeSettingsName(name));
}

std::string TSettingsStore::ReadString(std::string_view keyPath, std::string_view name, std::string_view defaultValue,
                                       bool createMissing)
{
    TIniFile ini(m_fileName);
    const std::string section = NormalizeKeyPath(keyPath);
    const std::string key = EncodeSettingsName(name);
    // ValueExists is checked first because ReadString gives "" both for an empty stored value and
    // for a missing one, and only a missing one should give defaultValue.
    if (ini.ValueExists(section, key))
        return UnescapeLineBreaks(ini.ReadString(section, key, ""));
    if (createMissing) {
        ini.WriteString(section, key, "");
        ini.UpdateFile(kSettingsMode);
    }
    return std::string(defaultValue);
}

void TSettingsStore::WriteString(std::string_view keyPath, std::string_view name, std::string_view value)
{
    TIniFile ini(m_fileName);
    ini.WriteString(NormalizeKeyPath(keyPath), EncodeSettingsName(name), EscapeLineBreaks(value));
    ini.UpdateFile(kSettingsMode);
}

bool TSettingsStore::ReadBool(std::string_view keyPath, std::string_view name, bool defaultValue)
{
    return TextToBool(ReadString(keyPath, name, ""), defaultValue);
}

void TSettingsStore::WriteBool(std::string_view keyPath, std::string_view name, bool value)
{
    WriteString(keyPath, name, MapBoolToText(value));
}

void TSettingsStore::DeleteValue(std::string_view keyPath, std::string_view name)
{
    TIniFile ini(m_fileName);
    ini.DeleteKey(NormalizeKeyPath(keyPath), EncodeSettingsName(name));
    ini.UpdateFile(kSettingsMode);
}

void TSettingsStore::DeleteKey(std::string_view keyPath)
{
    TIniFile ini(m_fileName);
    const std::string section = NormalizeKeyPath(keyPath);
    for (const auto& existing : ini.ReadSections()) {
        // Sections of subkeys start with the key path plus "\". ReadSections returns its own
        // vector, so erasing sections does not disturb this loop.
        if (EqualsIgnoreCase(existing, section) || StartsWithText(existing, section + "\\"))
            ini.EraseSection(existing);
    }
    ini.UpdateFile(kSettingsMode);
}

std::vector<std::string> TSettingsStore::ValueNames(std::string_view keyPath) const
{
    std::vector<std::string> names;
    for (const auto& key : TIniFile(m_fileName).ReadSection(NormalizeKeyPath(keyPath)))
        names.push_back(DecodeSettingsName(key));
    return names;
}

std::vector<std::string> TSettingsStore::SubKeys(std::string_view keyPath) const
{
    const std::string prefix = NormalizeKeyPath(keyPath) + "\\";
    std::vector<std::string> subKeys;
    std::set<std::string> seen;
    for (const auto& section : TIniFile(m_fileName).ReadSections()) {
        if (!StartsWithText(section, prefix))
            continue;
        const std::string rest = section.substr(prefix.size());
        const std::string first = rest.substr(0, rest.find('\\'));
        // For key "A", the sections "A\B\C" and "A\b" give the segments "B" and "b"; only "B" is
        // listed, since seen holds lowercased names. A section equal to the prefix itself gives an
        // empty segment and is skipped.
        if (!first.empty() && seen.insert(LowerCase(first)).second)
            subKeys.push_back(DecodeSettingsName(first));
    }
    return subKeys;
}

}  // namespace corvantis

