/*
 * Keeps an INI file as a vector of lines, each holding its text and its own line ending, so that
 * an edit touches only the lines it changes. The constructor reads and converts the file once and
 * Parse splits it. Every read then scans these lines: FindSection gives the span from a header to
 * the next header, and FindKeyLine gives the first matching key within that span. Writes edit the
 * vector and set m_modified, and UpdateFile joins the lines through Text and replaces the file
 * through WriteFileAtomically only when something changed.
 */
#include "base/UMyIniFile.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "base/UTextEncoding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis {

namespace {

// Line end for lines this class adds; lines read from the file keep their own.
constexpr std::string_view kNewLine = "\r\n";

// Key name of a "key=value" line (trimmed), or false for comments, headers and other lines.
bool ParseKeyLine(std::string_view line, std::string& key, std::string_view& rawValue)
{
    // Only the classification uses the trimmed text. A line opening with "[" is never a key line,
    // even one that ParseSectionLine rejects, while a line such as "=x" is a key line with an
    // empty name.
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    // The raw value keeps its blanks; UnquoteValue trims it.
    rawValue = line.substr(eq + 1);
    return true;
}

// Trims, then drops one pair of matching quotes: `  "a b" ` gives `a b`, while `"a'` and a lone
// `"` stay as they are.
std::string UnquoteValue(std::string_view raw)
{
    std::string value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// A line break would split the written line, and a "=" in the key would move the split point, so
// either would read back as another key or value.
void CheckWritable(std::string_view key, std::string_view value)
{
    if (key.find_first_of("\r\n=") != std::string_view::npos || Trim(key).empty())
        throw EConvertError("Invalid INI key name: \"" + std::string(key) + "\"");
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw EConvertError("INI value of key \"" + std::string(key) + "\" holds a line break");
}

}  // namespace

// The name is the trimmed text between "[" and the first "]", and anything after that bracket is
// ignored: "[ Main ] ; note" gives "Main", and "[]" gives an empty name.
bool ParseSectionLine(std::string_view line, std::string& name)
{
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return false;
    const std::size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

std::string ReadFileBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInOutError("Cannot open file \"" + fileName + "\"");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw EInOutError("Cannot read file \"" + fileName + "\"");
    return content.str();
}

std::string ReadTextFileIfExists(const std::string& fileName)
{
    std::error_code error;
    // An error while checking counts as a missing file, which reads as empty.
    if (!std::filesystem::exists(fileName, error))
        return {};
    return ReadFileBytes(fileName);
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes, mode_t createMode)
{
    namespace fs = std::filesystem;
    mode_t mode = createMode;
    struct stat existing {};
    // An existing file's permission bits, including the set-id and sticky bits, replace
    // createMode.
    if (::stat(fileName.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    // The temporary file lies beside the target, so the rename stays on one file system, and the
    // process id keeps two processes from sharing one temporary file.
    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    {
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (!file)
            throw EInOutError("Cannot create file \"" + fileName + "\"");
        ::fchmod(fileno(file), mode);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // The close is checked as well, since buffered bytes may only be written out there; on any
        // failure the temporary file is removed and the target is left as it was.
        if (std::fclose(file) != 0 || !written) {
            std::remove(temp.c_str());
            throw EInOutError("Cannot write file \"" + fileName + "\"");
        }
    }
    std::error_code error;
    fs::rename(temp, fileName, error);
    if (error) {
        std::remove(temp.c_str());
        throw EInOutError("Cannot write file \"" + fileName + "\": " + error.message());
    }
}

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName))
{
    Parse(ToUtf8FromUtf8OrCp1252(ReadTextFileIfExists(m_fileName)));
}

// "\r\n" counts as one ending, and a lone "\r" or "\n" counts as one each: "a\r\n\nb" gives ("a",
// "\r\n"), ("", "\n"), ("b", ""). Content that ends in a line break adds no empty last line,
// because the loop stops when start reaches the end.
void TIniFile::Parse(std::string_view content)
{
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        content.remove_prefix(kUtf8Bom.size());
        // Remembered so that Text writes the mark back.
        m_bom = true;
    }
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            m_lines.push_back({std::string(content.substr(start)), ""});
            break;
        }
        const std::size_t endingSize = (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
        m_lines.push_back({std::string(content.substr(start, end - start)), std::string(content.substr(end, endingSize))});
        start = end + endingSize;
    }
}

// The first header whose name matches wins. Its span runs to the next header of any name or to the
// end of the file, and lines before the first header belong to no section.
bool TIniFile::FindSection(std::string_view section, TSpan& span) const
{
    std::string name;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (!ParseSectionLine(m_lines[i].text, name) || !EqualsIgnoreCase(name, Trim(section)))
            continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && !ParseSectionLine(m_lines[end].text, name))
            ++end;
        span = {i, end};
        return true;
    }
    return false;
}

std::size_t TIniFile::FindKeyLine(const TSpan& span, std::string_view key) const
{
    std::string name;
    std::string_view raw;
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        if (ParseKeyLine(m_lines[i].text, name, raw) && EqualsIgnoreCase(name, Trim(key)))
            return i;
    }
    return std::string::npos;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    TSpan span{};
    if (!FindSection(section, span))
        return std::string(defaultValue);
    const std::size_t line = FindKeyLine(span, key);
    if (line == std::string::npos)
        return std::string(defaultValue);
    std::string name;
    std::string_view raw;
    // Parsed again only to get the raw value, which FindKeyLine does not return.
    ParseKeyLine(m_lines[line].text, name, raw);
    return UnquoteValue(raw);
}

long long TIniFile::ReadInteger(std::string_view section, std::string_view key, long long defaultValue) const
{
    long long value = 0;
    // Reading with an empty default sends both a missing key and text that TryParseInt rejects to
    // defaultValue.
    return TryParseInt(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // The default goes in as 1 or 0, so a missing or non-numeric value gives defaultValue back.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const
{
    TSpan span{};
    return FindSection(section, span);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    TSpan span{};
    return FindSection(section, span) && FindKeyLine(span, key) != std::string::npos;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> sections;
    std::string name;
    for (const auto& line : m_lines) {
        // A section header that appears several times is listed once per occurrence, in file
        // order.
        if (ParseSectionLine(line.text, name))
            sections.push_back(name);
    }
    return sections;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    TSpan span{};
    if (!FindSection(section, span))
        return keys;
    std::string name;
    std::string_view raw;
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        if (ParseKeyLine(m_lines[i].text, name, raw))
            keys.push_back(name);
    }
    return keys;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    CheckWritable(key, value);
    // Reading removes one pair of enclosing quotes (and surrounding blanks): such a value is
    // written inside one more pair, so that every value reads back as it was written.
    const bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front();
    const bool padded = !value.empty() && (static_cast<unsigned char>(value.front()) <= ' ' ||
                                           static_cast<unsigned char>(value.back()) <= ' ');
    // For example, `"a"` is stored as `""a""`, which reads back as `"a"`, and ` x` is stored as `"
    // x"`, so its leading blank survives the trim.
    const std::string stored = (enclosed || padded) ? "\"" + std::string(value) + "\"" : std::string(value);
    // The key is written trimmed, as the caller gave it, so rewriting "Key" over an existing
    // "key=..." line also changes its case.
    const std::string line = Trim(key) + "=" + stored;
    TSpan span{};
    if (!FindSection(section, span)) {
        // A last line without a line end gets one first, so the new header starts a line of its
        // own.
        if (!m_lines.empty() && m_lines.back().ending.empty())
            m_lines.back().ending = kNewLine;
        m_lines.push_back({"[" + Trim(section) + "]", std::string(kNewLine)});
        m_lines.push_back({line, std::string(kNewLine)});
        m_modified = true;
        return;
    }
    const std::size_t existing = FindKeyLine(span, key);
    if (existing != std::string::npos) {
        // An identical line leaves m_modified unset, so UpdateFile then skips writing.
        if (m_lines[existing].text != line) {
            m_lines[existing].text = line;
            m_modified = true;
        }
        return;
    }
    // After the last non-blank line of the section, so blank separator lines stay at its end.
    std::size_t insertAt = span.end;
    // The loop never moves before the first line after the header. With the header at 0, "a=1" at
    // 1 and a blank line at 2 (end 3), the new key goes in at 2, ahead of the blank line.
    while (insertAt > span.header + 1 && Trim(m_lines[insertAt - 1].text).empty())
        --insertAt;
    // The line before the insertion point may be the file's last line and lack a line end.
    if (m_lines[insertAt - 1].ending.empty())
        m_lines[insertAt - 1].ending = kNewLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), TLine{line, std::string(kNewLine)});
    m_modified = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    TSpan span{};
    if (!FindSection(section, span))
        return;
    const std::size_t line = FindKeyLine(span, key);
    if (line == std::string::npos)
        return;
    // Only the first matching line is removed; a later duplicate of the key then becomes the one
    // that reads.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    m_modified = true;
}

void TIniFile::EraseSection(std::string_view section)
{
    TSpan span{};
    // Each pass removes the first matching section from its header to the next header, so the loop
    // also removes later sections of the same name.
    while (FindSection(section, span)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span.header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(span.end));
        m_modified = true;
    }
}

std::string TIniFile::Text() const
{
    std::string text = m_bom ? std::string(kUtf8Bom) : std::string();
    for (const auto& line : m_lines) {
        text += line.text;
        text += line.ending;
    }
    return text;
}

void TIniFile::UpdateFile(mode_t createMode)
{
    if (!m_modified)
        return;
    // m_modified is cleared only after the write succeeds; a thrown error leaves it set, so a
    // later call tries again.
    WriteFileAtomically(m_fileName, Text(), createMode);
    m_modified = false;
}

}  // namespace corvantis
