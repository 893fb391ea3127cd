/*
 * Reads, edits and rewrites an INI file while keeping its other text as it was. The constructor
 * reads the bytes (a missing file gives an empty document) and converts input that is not UTF-8 by
 * reading it as Windows-1252. Parse then splits the text into lines, each with its own ending, and
 * notes a leading BOM. Lookups find a section span (from the header to the next header) and then a
 * key line inside it, both matched case-insensitively on trimmed names. Writes edit m_lines and
 * set m_modified, and UpdateFile writes Text() through a temporary file and a rename only when
 * something changed.
 */
#include "app/UMyIniFile.h"

#include "app/UErrors.h"
#include "app/UStrUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis {

namespace {

// Line ending given to the lines this code adds; parsed lines keep their own.
constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Key name of a "key=value" line (trimmed), or false for comments, headers and other lines.
bool ParseKeyLine(std::string_view line, std::string& key, std::string_view& rawValue)
{
    // Comments start with ';' and headers with '['. The key is split at the first '=' in the
    // untrimmed line, so the value keeps its raw spacing for UnquoteValue.
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    rawValue = line.substr(eq + 1);
    return true;
}

std::string UnquoteValue(std::string_view raw)
{
    std::string value = Trim(raw);
    // After trimming, one pair of matching outer quotes is removed, e.g. `  "a b"  ` reads as `a
    // b`, while `"a'` stays as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

void CheckWritable(std::string_view key, std::string_view value)
{
    // A key holding '=' or a line break, or a value holding a line break, would parse differently
    // on the next read, so such text is refused rather than written.
    if (key.find_first_of("\r\n=") != std::string_view::npos || Trim(key).empty())
        throw EConvertError("Invalid INI key name: \"" + std::string(key) + "\"");
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw EConvertError("INI value of key \"" + std::string(key) + "\" holds a line break");
}

// Windows-1252 code points for 0x80..0x9F (0 marks the five unassigned bytes, kept as U+FFFD).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp)
{
    // Encodes at most three bytes, which covers every value passed here: bytes below 0x100, the
    // table's 16-bit entries and U+FFFD.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool ParseSectionLine(std::string_view line, std::string& name)
{
    const std::string trimmed = Trim(line);
    // Text after the closing ']' is ignored, e.g. "[Main] ; note" names the section Main.
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return false;
    const std::size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // Lead bytes C0, C1 and F5 and above are refused here. The checks below refuse overlong
        // three- and four-byte forms, surrogates and values above U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else return false;
        // The sequence ends at index i + extra, which must lie inside the input.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string ToUtf8FromUtf8OrCp1252(std::string_view bytes)
{
    // Valid UTF-8 is returned unchanged. Otherwise every byte is read as Windows-1252, so a file
    // that mixes both encodings is converted as if it were all 1252.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Only 0x80..0x9F need the table; every other byte becomes the code point of the same
        // value.
        if (c >= 0x80 && c <= 0x9F) {
            const char16_t mapped = kCp1252High[c - 0x80];
            AppendUtf8(out, mapped ? mapped : 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string ReadFileBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInOutError("Cannot open file \"" + fileName + "\"");
    std::ostringstream content;
    content << in.rdbuf();
    // bad() marks a read failure; reaching the end of the file is the normal finish here.
    if (in.bad())
        throw EInOutError("Cannot read file \"" + fileName + "\"");
    return content.str();
}

std::string ReadTextFileIfExists(const std::string& fileName)
{
    std::error_code error;
    // An error in the existence check counts as a missing file and gives an empty document, not an
    // exception.
    if (!std::filesystem::exists(fileName, error))
        return {};
    return ReadFileBytes(fileName);
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes, mode_t createMode)
{
    namespace fs = std::filesystem;
    // An existing file keeps its permission bits; createMode applies only when the file is new.
    mode_t mode = createMode;
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    // The temporary file sits next to the target so that rename can replace the target, and the
    // process id keeps separate processes off the same temporary name.
    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    {
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (!file)
            throw EInOutError("Cannot create file \"" + fileName + "\"");
        ::fchmod(fileno(file), mode);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose is checked because buffered data can fail to reach the file only at that point.
        // On any failure the partial temporary file is removed and the target is left as it was.
        if (std::fclose(file) != 0 || !written) {
            std::remove(temp.c_str());
            throw EInOutError("Cannot write file \"" + fileName + "\"");
        }
    }
    std::error_code error;
    // Readers see either the old file or the complete new one, never a partly written one.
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

void TIniFile::Parse(std::string_view content)
{
    // The BOM is stripped before splitting and remembered so that Text can put it back.
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        content.remove_prefix(kUtf8Bom.size());
        m_bom = true;
    }
    std::size_t start = 0;
    while (start < content.size()) {
        // Each line keeps its exact ending ("\r\n", a lone "\r" or "\n") so Text reproduces the
        // parsed content, e.g. "a\r\nb" gives {"a","\r\n"} and {"b",""}.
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

bool TIniFile::FindSection(std::string_view section, TSpan& span) const
{
    std::string name;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // The first matching header wins, so a later section with the same name is never searched.
        if (!ParseSectionLine(m_lines[i].text, name) || !EqualsIgnoreCase(name, Trim(section)))
            continue;
        std::size_t end = i + 1;
        // The span runs to the next header of any name, or to the end, so it also holds the
        // section's trailing comments and blank lines.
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
    // npos means the key is absent from the span.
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
    ParseKeyLine(m_lines[line].text, name, raw);
    return UnquoteValue(raw);
}

long long TIniFile::ReadInteger(std::string_view section, std::string_view key, long long defaultValue) const
{
    long long value = 0;
    // A missing key reads as "", which TryParseInt turns down like any other rejected text, so
    // defaultValue is returned.
    return TryParseInt(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Any nonzero integer reads as true, e.g. "2" gives true, while "yes" gives the default.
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
        // Headers are listed in file order, and a repeated section appears once for each header.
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
    // Keys are listed in file order, with duplicates included.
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
    // For example, the value `"x"` is stored as `""x""` and the value ` a` is stored as `" a"`,
    // and both read back unchanged.
    const std::string stored = (enclosed || padded) ? "\"" + std::string(value) + "\"" : std::string(value);
    const std::string line = Trim(key) + "=" + stored;
    TSpan span{};
    if (!FindSection(section, span)) {
        // The last line may have no ending; one is added so the new header starts on its own line.
        if (!m_lines.empty() && m_lines.back().ending.empty())
            m_lines.back().ending = kNewLine;
        m_lines.push_back({"[" + Trim(section) + "]", std::string(kNewLine)});
        m_lines.push_back({line, std::string(kNewLine)});
        m_modified = true;
        return;
    }
    const std::size_t existing = FindKeyLine(span, key);
    if (existing != std::string::npos) {
        // Writing the same text again leaves m_modified unset, so UpdateFile skips the write.
        if (m_lines[existing].text != line) {
            m_lines[existing].text = line;
            m_modified = true;
        }
        return;
    }
    // After the last non-blank line of the section, so blank separator lines stay at its end.
    std::size_t insertAt = span.end;
    while (insertAt > span.header + 1 && Trim(m_lines[insertAt - 1].text).empty())
        --insertAt;
    // The line before the insert point (possibly the header) may be the file's last line with no
    // ending; it gets one so that the new key is not joined to it.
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
    // Only the first matching line is removed; a duplicate later in the section then becomes the
    // one that reads find.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    m_modified = true;
}

void TIniFile::EraseSection(std::string_view section)
{
    TSpan span{};
    // The loop removes every section with this name, duplicates included, each with its whole
    // span.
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
    // Nothing is written for an unchanged document, so a missing file is not created either.
    if (!m_modified)
        return;
    WriteFileAtomically(m_fileName, Text(), createMode);
    // The flag is cleared only after a successful write; an exception leaves the edits pending for
    // a later call.
    m_modified = false;
}

}  // namespace corvantis
