// Writers whose target is a file: shared file handling and the delimited text writer.
#pragma once

#include "db/UFieldTypes.h"
#include "engine/UDataWriter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

// "ANSI" (UTF-8 here), "UTF-8", "UTF-8 + BOM", "Unicode" (UTF-16 LE), "Unicode Big Endian".
inline constexpr const char* kEncodingUtf8Bom = "UTF-8 + BOM";

// Text in the encoding's bytes (UTF-16 for "Unicode" and "Unicode Big Endian", UTF-8 otherwise).
std::string EncodeText(const std::string& utf8, const std::string& encoding);
// The byte-order mark an encoding starts a file with ("" for none).
std::string ByteOrderMark(const std::string& encoding);

class TFileWriter : public TDataWriter {
public:
    void SetFileName(const std::string& name);
    const std::string& FileName() const { return m_fileName; }
    const std::string& ExpandedFileName() const { return m_expandedFileName; }
    void SetEncoding(const std::string& encoding) { m_encoding = encoding; }
    const std::string& Encoding() const { return m_encoding; }

    // Destination and source column names, and the source's field types by column name.
    void SetColumns(std::vector<std::string> destination, std::vector<std::string> source);
    void SetFieldTypes(std::map<std::string, TFieldType> fieldTypes) { m_fieldTypes = std::move(fieldTypes); }
    void SetTableName(const std::string& name) { m_tableName = name; }

    std::vector<std::string> FieldNames() const override { return m_destinationColumns; }
    std::string TargetText() const override { return "To File: " + m_expandedFileName; }

protected:
    bool IsNumberColumn(int sourceIndex) const;
    int ColumnCount() const { return static_cast<int>(m_destinationColumns.size()); }
    const std::vector<std::string>& SourceColumns() const { return m_sourceColumns; }

private:
    std::string m_tableName;
    std::map<std::string, TFieldType> m_fieldTypes;
    std::string m_encoding = "UTF-8";
    std::string m_fileName;
    std::string m_expandedFileName;
    std::vector<std::string> m_destinationColumns;
    std::vector<std::string> m_sourceColumns;
};

class TFlatFileWriter : public TFileWriter {
public:
    ~TFlatFileWriter() override;
    void AfterWork() override { CloseFile(); }
    bool IsOpen() const { return m_file != nullptr; }

protected:
    // Creates the folder, keeps an existing file as "<name>.bak" (replacing an older one),
    // opens the file and writes the byte-order mark. Failures raise EInOutError.
    void OpenFile();
    void WriteText(const std::string& utf8);
    void CloseFile();

private:
    std::FILE* m_file = nullptr;
};

class TTxtWriter : public TFlatFileWriter {
public:
    void SetDelimiter(const std::string& delimiter) { m_delimiter = delimiter; }
    void SetQuoteChar(char quote) { m_quote = quote; }
    void SetWriteHeader(bool value) { m_writeHeader = value; }
    void SetEndWithDelimiter(bool value) { m_endWithDelimiter = value; }
    void SetQuoteAll(bool value) { m_quoteAll = value; }
    void SetFlattenLineBreaks(bool value) { m_flattenLineBreaks = value; }

    std::string ClassName() const override { return "TTxtWriter"; }
    void BeforeWork() override;
    void BeginRecord() override { m_line.clear(); }
    void SetValue(int index, std::string_view value) override;
    void Write() override;

private:
    void AppendQuoted(std::string_view value);
    void AppendSeparator(int index);

    std::string m_line;
    std::string m_delimiter = ",";
    char m_quote = '"';
    bool m_writeHeader = false;
    bool m_endWithDelimiter = false;
    bool m_quoteAll = true;
    bool m_flattenLineBreaks = true;
};

}  // namespace corvantis
