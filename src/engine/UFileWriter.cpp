#include "engine/UFileWriter.h"

#include "app/UErrors.h"
#include "app/ULog.h"
#include "app/UStrUtils.h"
#include "dialect/UDBHelper.h"

#include <filesystem>

namespace corvantis {

namespace {

void AppendUtf16(std::string& out, char16_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// UTF-8 to UTF-16; bytes that are not UTF-8 are taken as Latin-1 so that nothing is dropped.
std::string Utf8ToUtf16(const std::string& text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
        bool valid = c < 0x80 || extra > 0;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            valid = i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (valid)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!valid) {
            cp = c;
            extra = 0;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUtf16(out, static_cast<char16_t>(0xD800 + (cp >> 10)), bigEndian);
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), bigEndian);
        } else {
            AppendUtf16(out, static_cast<char16_t>(cp), bigEndian);
        }
        i += extra + 1;
    }
    return out;
}

}  // namespace

std::string EncodeText(const std::string& utf8, const std::string& encoding)
{
    if (encoding == "Unicode")
        return Utf8ToUtf16(utf8, false);
    if (encoding == "Unicode Big Endian")
        return Utf8ToUtf16(utf8, true);
    return utf8;   // "ANSI" is UTF-8 here, like every name containing "UTF-8"
}

std::string ByteOrderMark(const std::string& encoding)
{
    if (encoding == kEncodingUtf8Bom)
        return "\xEF\xBB\xBF";
    if (encoding == "Unicode")
        return "\xFF\xFE";
    if (encoding == "Unicode Big Endian")
        return "\xFE\xFF";
    return {};
}

void TFileWriter::SetFileName(const std::string& name)
{
    m_fileName = name;
    m_expandedFileName = ExpandDatePlaceholders(name);
}

void TFileWriter::SetColumns(std::vector<std::string> destination, std::vector<std::string> source)
{
    m_destinationColumns = std::move(destination);
    m_sourceColumns = std::move(source);
}

bool TFileWriter::IsNumberColumn(int sourceIndex) const
{
    if (sourceIndex < 0 || sourceIndex >= static_cast<int>(m_sourceColumns.size()))
        return false;
    const auto found = m_fieldTypes.find(m_sourceColumns[static_cast<std::size_t>(sourceIndex)]);
    return found != m_fieldTypes.end() && IsNumberFieldType(found->second);
}

TFlatFileWriter::~TFlatFileWriter()
{
    try {
        CloseFile();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
}

void TFlatFileWriter::OpenFile()
{
    namespace fs = std::filesystem;
    CloseFile();
    const fs::path path(ExpandedFileName());
    std::error_code error;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    if (fs::exists(path, error)) {
        const fs::path backup = path.string() + ".bak";
        fs::remove(backup, error);
        fs::rename(path, backup, error);
        if (error)
            throw EInOutError("Cannot keep \"" + path.string() + "\" as \"" + backup.string() + "\": " + error.message());
    }
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        throw EInOutError("Cannot create file \"" + path.string() + "\"");
    const std::string mark = ByteOrderMark(Encoding());
    if (!mark.empty() && std::fwrite(mark.data(), 1, mark.size(), m_file) != mark.size())
        throw EInOutError("Cannot write file \"" + path.string() + "\"");
}

void TFlatFileWriter::WriteText(const std::string& utf8)
{
    if (!m_file)
        throw EInOutError("File \"" + ExpandedFileName() + "\" is not open");
    const std::string bytes = EncodeText(utf8, Encoding());
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw EInOutError("Cannot write file \"" + ExpandedFileName() + "\"");
}

void TFlatFileWriter::CloseFile()
{
    if (!m_file)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0)
        throw EInOutError("Cannot write file \"" + ExpandedFileName() + "\"");
}

void TTxtWriter::BeforeWork()
{
    OpenFile();
    if (!m_writeHeader)
        return;
    m_line.clear();
    const auto names = FieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_line += m_quote;
        m_line += names[i];
        m_line += m_quote;
        AppendSeparator(static_cast<int>(i));
    }
    Write();
}

void TTxtWriter::SetValue(int index, std::string_view value)
{
    if (!m_quoteAll && IsNumberColumn(index))
        m_line += value;
    else
        AppendQuoted(value);
    AppendSeparator(index);
}

void TTxtWriter::AppendQuoted(std::string_view value)
{
    m_line += m_quote;
    for (const char c : value) {
        if (m_flattenLineBreaks && c == '\r') {
            m_line += ' ';
        } else if (m_flattenLineBreaks && c == '\n') {
            continue;
        } else {
            m_line += c;
            if (c == '"' && m_quote == '"')
                m_line += '"';
        }
    }
    m_line += m_quote;
}

void TTxtWriter::AppendSeparator(int index)
{
    if (index + 1 < ColumnCount() || m_endWithDelimiter)
        m_line += m_delimiter;
}

void TTxtWriter::Write()
{
    m_line += kCrLf;
    WriteText(m_line);
    m_line.clear();
}

}  // namespace corvantis
