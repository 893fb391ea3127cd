/*
 * Writes rows as delimited text files. TFileWriter holds the file name, the encoding, the
 * destination and source column lists and the field types. TFlatFileWriter owns the FILE handle:
 * OpenFile backs up any existing file, opens the new one and writes the byte-order mark, WriteText
 * encodes each string before writing it, and CloseFile releases the handle. TTxtWriter builds each
 * line in m_line. BeforeWork opens the file and may write a header, SetValue appends one value and
 * its separator, and Write adds CRLF and writes the line. WriteText raises if OpenFile has not run
 * first.
 */
#include "engine/UFileWriter.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "base/UTextEncoding.h"
#include "dialect/UDBHelper.h"

#include <filesystem>

namespace corvantis {

std::string EncodeText(const std::string& utf8, const std::string& encoding)
{
    // The names are compared exactly. "UTF-8 + BOM" passes through as UTF-8, and its mark comes
    // from ByteOrderMark instead.
    if (encoding == "Unicode")
        return Utf8ToUtf16(utf8, false);
    if (encoding == "Unicode Big Endian")
        return Utf8ToUtf16(utf8, true);
    return utf8;   // "ANSI" is UTF-8 here, like every name containing "UTF-8"
}

std::string ByteOrderMark(const std::string& encoding)
{
    if (encoding == kEncodingUtf8Bom)
        return std::string(kUtf8Bom);
    if (encoding == "Unicode")
        return std::string(kUtf16LeBom);
    if (encoding == "Unicode Big Endian")
        return std::string(kUtf16BeBom);
    return {};
}

void TFileWriter::SetFileName(const std::string& name)
{
    m_fileName = name;
    // The expanded name is set only here, so opening the file, error messages and TargetText all
    // use the same expansion.
    m_expandedFileName = ExpandDatePlaceholders(name);
}

void TFileWriter::SetColumns(std::vector<std::string> destination, std::vector<std::string> source)
{
    m_destinationColumns = std::move(destination);
    m_sourceColumns = std::move(source);
}

bool TFileWriter::IsNumberColumn(int sourceIndex) const
{
    // An out-of-range index, or a source column with no entry in m_fieldTypes, counts as not
    // numeric, so its value is quoted.
    if (sourceIndex < 0 || sourceIndex >= static_cast<int>(m_sourceColumns.size()))
        return false;
    const auto found = m_fieldTypes.find(m_sourceColumns[static_cast<std::size_t>(sourceIndex)]);
    return found != m_fieldTypes.end() && IsNumberFieldType(found->second);
}

TFlatFileWriter::~TFlatFileWriter()
{
    // A destructor must not throw, so a failing fclose is only logged.
    try {
        CloseFile();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
}

void TFlatFileWriter::OpenFile()
{
    namespace fs = std::filesystem;
    // Any handle still open is closed first, so reopening does not leak it.
    CloseFile();
    const fs::path path(ExpandedFileName());
    std::error_code error;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    // Any older "<name>.bak" is removed first. Only the rename's outcome is checked, so a missing
    // older backup is not an error.
    if (fs::exists(path, error)) {
        const fs::path backup = path.string() + ".bak";
        fs::remove(backup, error);
        fs::rename(path, backup, error);
        if (error)
            throw EInOutError("Cannot keep \"" + path.string() + "\" as \"" + backup.string() + "\": " + error.message());
    }
    // Binary mode writes the CRLF and UTF-16 bytes unchanged.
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
    // The member is cleared before fclose, so the destructor never closes the same handle a second
    // time, even after a failed close.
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
    // The value is left unquoted only when quoteAll is off and its source column has a number
    // type.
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
        // With flattening on, CR becomes a blank and LF is dropped, so "a\r\nb" becomes "a b".
        if (m_flattenLineBreaks && c == '\r') {
            m_line += ' ';
        } else if (m_flattenLineBreaks && c == '\n') {
            continue;
        } else {
            m_line += c;
            // Embedded double quotes are doubled only when '"' is the quote char: a"b becomes
            // "a""b".
            if (c == '"' && m_quote == '"')
                m_line += '"';
        }
    }
    m_line += m_quote;
}

void TTxtWriter::AppendSeparator(int index)
{
    // The delimiter follows every column but the last, unless m_endWithDelimiter is set. With 3
    // columns, index 2 gets none.
    if (index + 1 < ColumnCount() || m_endWithDelimiter)
        m_line += m_delimiter;
}

void TTxtWriter::Write()
{
    // CRLF is added before encoding, so it becomes four bytes in UTF-16.
    m_line += kCrLf;
    WriteText(m_line);
    m_line.clear();
}

}  // namespace corvantis
