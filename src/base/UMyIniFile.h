// INI files with the Windows profile rules, read whole and updated in place.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace corvantis {

// Reading: sections and keys compare case-insensitively, the first occurrence wins, values are
// trimmed and lose one pair of matching enclosing quotes, ";" starts a comment line, CR LF or LF.
// Values of any length are returned whole. A file that is not valid UTF-8 is read as Windows-1252.
// Writing: a key is updated where it stands, a new key goes to the end of its section, a new
// section to the end of the file; every other line keeps its bytes. UpdateFile writes the result.
class TIniFile {
public:
    explicit TIniFile(std::string fileName);   // a missing file reads as empty
    virtual ~TIniFile() = default;

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    long long ReadInteger(std::string_view section, std::string_view key, long long defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;  // "0" false, other numbers true
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;   // key names in file order

    // Keys and values may not hold line breaks (escape them first); a key may not hold "=".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void WriteBool(std::string_view section, std::string_view key, bool value);   // "1" / "0"
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // Writes the file when anything changed (through a temporary file and a rename). A file that
    // does not exist yet is created with createMode; an existing one keeps its mode.
    void UpdateFile(mode_t createMode = 0644);
    bool Modified() const { return m_modified; }
    std::string Text() const;

private:
    struct TLine {
        std::string text;    // as read, without its line end
        std::string ending;  // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct TSpan {
        std::size_t header;  // index of the "[...]" line
        std::size_t end;     // one past the last line of the section
    };

    void Parse(std::string_view content);
    bool FindSection(std::string_view section, TSpan& span) const;
    std::size_t FindKeyLine(const TSpan& span, std::string_view key) const;   // npos when absent

    std::string m_fileName;
    std::vector<TLine> m_lines;
    bool m_modified = false;
    bool m_bom = false;
};

// The session-file reader: the same rules; kept as its own name because every session read goes through it.
class TMyIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
};

// Section name of a "[name]" line, or false for any other line.
bool ParseSectionLine(std::string_view line, std::string& name);

// Reads a whole file; raises EInOutError when it cannot be read. ReadTextFileIfExists gives "" for a missing file.
std::string ReadFileBytes(const std::string& fileName);
std::string ReadTextFileIfExists(const std::string& fileName);
// Writes through a temporary file and a rename, keeping the mode of an existing file.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes, mode_t createMode = 0644);

}  // namespace corvantis
