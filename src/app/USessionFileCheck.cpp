/*
 * Reads a session file's bytes and runs a chain of checks on them; the first failure raises
 * EInvalidSessionFile with the file name and a reason. TChecker keeps the file name, the factory
 * and an ini reader on the same file. Run fixes the section and the conversion kind first, because
 * every later key check reads from that section and the required keys depend on the kind. An empty
 * or absent value passes each value check, so only values that are present but malformed fail. The
 * logon sections are checked only where they exist.
 */
#include "app/USessionFileCheck.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UConvertTypeOptions.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

namespace corvantis {

namespace {

// The largest port number a 16-bit port field can hold.
constexpr long long kMaxPort = 65535;

// A kind may have several entries; each entry needs one of its own names.
struct TRequiredKey {
    std::string_view convertType;
    std::vector<std::string_view> names;   // any one of them will do
};

// The keys without which a kind cannot run (their absence is how a file cut short shows).
const TRequiredKey kRequiredKeys[] = {
    {kTableToTable, {"SourceTable", "Table"}},
    {kTableToTable, {"DestTable", "Table"}},
    {kQueryToTable, {"Sql"}},
    {kQueryToTable, {"DestTable", "Table"}},
    {kTableSetToTable, {"SelectedItems", "Tables", "Collections", "TableMaps"}},
    {kTableSetToTable, {"DestTable", "Table"}},
    {kTableSetToTableSet, {"TableMaps", "SelectedItems", "SelectedTables", "Tables"}},
};

class TChecker {
public:
    // m_ini is built from m_fileName, which is declared before it and so already holds the moved
    // name.
    TChecker(std::string fileName, const TConvertSessionObjectFactory& factory)
        : m_fileName(std::move(fileName)), m_factory(factory), m_ini(m_fileName)
    {
    }

    void Run(const std::string& text)
    {
        // The raw bytes are checked before anything parses them as an ini file.
        CheckText(text);
        const std::string extensionType =
            m_factory.ConvertTypeFromExtension(std::filesystem::path(m_fileName).extension().string());
        // The section is found in the raw text and must also exist for the ini reader; either miss
        // gives the same failure.
        m_section = DetectSectionInText(text);
        if (m_section.empty() || !m_ini.SectionExists(m_section))
            Fail("it has no [Load] section");
        // This must run before the loop below, because it sets m_convertType.
        CheckConvertType(extensionType);
        // Each matching entry is checked separately. A table-to-table file with only Table= passes
        // both its entries, since that one name appears in each list.
        for (const auto& required : kRequiredKeys)
            if (required.convertType == m_convertType)
                CheckRequired(required.names);
        CheckLoadType();
        CheckCount("SkipRows");
        CheckCount("LoadRows");
        CheckCount("ErrorsToAllow");
        CheckChoice("LoadRowsType", {"", "All", "Part"}, "All or Part");
        CheckChoice("VerifyAfterLoad", {"", "0", "1"}, "0 or 1");
        // The checks on the logon sections run only when the section is present.
        for (const char* logon : {"SourceDB", "TargetDB"})
            if (m_ini.SectionExists(logon))
                CheckLogon(logon);
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const
    {
        throw EInvalidSessionFile("invalid session file: " + m_fileName + ": " + reason);
    }

    [[noreturn]] void FailValue(std::string_view section, std::string_view key, const std::string& value,
                                const std::string& expected) const
    {
        // The value is cut to a quarter of kLogValueLimit, which keeps a huge value from filling
        // the message.
        Fail("[" + std::string(section) + "] " + std::string(key) + "=" + LogExcerpt(value, kLogValueLimit / 4) +
             " is not " + expected);
    }

    void CheckText(const std::string& text) const
    {
        // A file of nothing but whitespace counts as empty.
        if (Trim(text).empty())
            Fail("the file is empty");
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Control bytes below 0x20 other than tab, CR and LF fail, and bytes from 0x80 up
            // pass. A NUL byte at offset 3 gives "byte 0 at offset 3".
            if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
                Fail("it is not a text file (byte " + std::to_string(c) + " at offset " + std::to_string(i) + ")");
        }
    }

    void CheckConvertType(const std::string& extensionType)
    {
        // The extension's kind is the default; a stored kind replaces it only after passing both
        // checks below.
        m_convertType = extensionType;
        const std::string stored = Trim(m_ini.ReadString(m_section, "ConvertType", ""));
        if (stored.empty())
            return;
        // A stored kind that the factory maps to no section name is not one this program runs.
        if (m_factory.GetSessionFileSetting(stored).sectionName.empty())
            FailValue(m_section, "ConvertType", stored, "a kind of conversion this program runs");
        // A clash is reported only when the extension maps to a kind; an unknown extension accepts
        // any known stored kind.
        if (!extensionType.empty() && stored != extensionType)
            FailValue(m_section, "ConvertType", stored,
                      "the kind of its extension " + std::filesystem::path(m_fileName).extension().string() + " (" +
                          extensionType + ")");
        m_convertType = stored;
    }

    void CheckRequired(const std::vector<std::string_view>& names) const
    {
        // The first name present satisfies the entry; the message names only the first
        // alternative.
        for (const auto name : names)
            if (m_ini.ValueExists(m_section, name))
                return;
        Fail("the key " + std::string(names.front()) + " is missing from [" + m_section +
             "] (is the file cut short?)");
    }

    std::string Value(std::string_view key) const { return Trim(m_ini.ReadString(m_section, key, "")); }

    void CheckLoadType() const
    {
        const std::string value = Value("LoadType");
        if (value.empty())
            return;
        // Table-set-to-table-set takes the mode words or 0/1, ignoring case; FailValue does not
        // return, so the numeric check below applies only to the other kinds.
        if (m_convertType == kTableSetToTableSet) {
            for (const char* word : {"Append", "Replace", "Update", "Upsert", "0", "1"})
                if (EqualsIgnoreCase(value, word))
                    return;
            FailValue(m_section, "LoadType", value, "one of Append, Replace, Update, Upsert");
        }
        long long number = -1;
        // The other kinds take only the numbers 0 to 3, so "Append" fails for them.
        if (!TryParseInt(value, number) || number < 0 || number > 3)
            FailValue(m_section, "LoadType", value, "0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert)");
    }

    void CheckCount(std::string_view key) const
    {
        const std::string value = Value(key);
        long long number = 0;
        // An absent value passes; text that is not a number, or a number below zero, fails.
        if (!value.empty() && (!TryParseInt(value, number) || number < 0))
            FailValue(m_section, key, value, "a whole number of 0 or more");
    }

    void CheckChoice(std::string_view key, std::initializer_list<std::string_view> choices,
                     const std::string& expected) const
    {
        const std::string value = Value(key);
        // The comparison ignores case, and the "" in each choice list lets an absent key pass.
        for (const auto choice : choices)
            if (EqualsIgnoreCase(value, choice))
                return;
        FailValue(m_section, key, value, expected);
    }

    void CheckPort(std::string_view section, std::string_view key) const
    {
        const std::string value = Trim(m_ini.ReadString(section, key, ""));
        long long port = 0;
        // Port 0 is rejected along with anything above kMaxPort.
        if (!value.empty() && (!TryParseInt(value, port) || port < 1 || port > kMaxPort))
            FailValue(section, key, value, "a port number (1 to 65535)");
    }

    void CheckHexPassword(std::string_view section, std::string_view flag, std::string_view key) const
    {
        // The password is checked only when its encryption flag reads true; an empty password has
        // no characters and passes.
        if (!m_ini.ReadBool(section, flag, false))
            return;
        const std::string value = Trim(m_ini.ReadString(section, key, ""));
        for (const char c : value)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                Fail("[" + std::string(section) + "] " + std::string(key) +
                     " is not an encrypted password (hexadecimal digits)");
    }

    void CheckLogon(std::string_view section) const
    {
        CheckPort(section, "Port");
        CheckHexPassword(section, "PasswordEncrypted", "Password");
        // The SSH keys are checked only when UseSSH reads true.
        if (m_ini.ReadBool(section, "UseSSH", false)) {
            CheckPort(section, "SSHPort");
            CheckHexPassword(section, "SSHPasswordEncrypted", "SSHPassword");
        }
    }

    std::string m_fileName;
    const TConvertSessionObjectFactory& m_factory;
    TMyIniFile m_ini;
    // Empty until Run detects the section; every Value call reads from it.
    std::string m_section;
    std::string m_convertType;
};

}  // namespace

void CheckSessionFile(const std::string& fileName, const TConvertSessionObjectFactory& factory)
{
    std::string text;
    // A failure to read the file is rewrapped with the same prefix the checker's own failures use.
    try {
        text = ReadFileBytes(fileName);
    } catch (const std::exception& e) {
        throw EInvalidSessionFile("invalid session file: " + fileName + ": " + e.what());
    }
    TChecker(fileName, factory).Run(text);
}

}  // namespace corvantis
