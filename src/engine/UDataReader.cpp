/*
 * Readers that describe themselves, and filters that wrap another reader. TPartColumnDataReader
 * maps each of its column indexes to a column of the inner reader, and TPartRowDataReader limits
 * how many rows pass and how many are counted. The adapter holds one column reader at a time and
 * replaces it on each GetReader.
 */
#include "engine/UDataReader.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"

#include <algorithm>

namespace corvantis {

std::string TDataReader::Describe() const
{
    return "DataReader class " + ClassName() + std::string(kCrLf) + " Desc: " + SourceText();
}

std::string TFilterDataReader::Describe() const
{
    return "FilterDataReader class " + ClassName() + std::string(kCrLf) + " " + m_inner->Describe();
}

TPartColumnDataReader::TPartColumnDataReader(TDataReader& inner, std::vector<std::string> columnMap)
    : TFilterDataReader(inner)
{
    m_sourceIndexes.reserve(columnMap.size());
    for (const auto& entry : columnMap) {
        long long index = -1;
        // Each entry must be an integer of -1 or more; -1 marks a column with no source, which
        // reads as an empty name and value, neither binary nor null. Example: the map {"2", "-1"}
        // reads column 0 from inner column 2.
        if (!TryParseInt(entry, index) || index < -1)
            throw EConvertError("Invalid column map entry: \"" + entry + "\"");
        m_sourceIndexes.push_back(static_cast<int>(index));
    }
}

int TPartColumnDataReader::SourceIndex(int index) const
{
    return (index >= 0 && index < FieldCount()) ? m_sourceIndexes[static_cast<std::size_t>(index)] : -1;
}

std::string TPartColumnDataReader::FieldName(int index) const
{
    const int source = SourceIndex(index);
    return source < 0 ? std::string() : Inner().FieldName(source);
}

std::string TPartColumnDataReader::FieldValue(int index) const
{
    const int source = SourceIndex(index);
    return source < 0 ? std::string() : Inner().FieldValue(source);
}

std::string TPartColumnDataReader::FilteredValue(int index) const
{
    const int source = SourceIndex(index);
    return source < 0 ? std::string() : Inner().FilteredValue(source);
}

std::string_view TPartColumnDataReader::FilteredView(int index, std::string& scratch) const
{
    const int source = SourceIndex(index);
    if (source >= 0)
        return Inner().FilteredView(source, scratch);
    // A column with no source gives an empty view of the cleared scratch.
    scratch.clear();
    return scratch;
}

bool TPartColumnDataReader::FieldIsBinary(int index) const
{
    const int source = SourceIndex(index);
    return source >= 0 && Inner().FieldIsBinary(source);
}

bool TPartColumnDataReader::FieldIsNull(int index) const
{
    const int source = SourceIndex(index);
    return source >= 0 && Inner().FieldIsNull(source);
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::GetReader(TDataReader& inner, std::vector<std::string> columnMap)
{
    // The old reader is destroyed before the new one is built.
    m_reader.reset();
    m_reader = std::make_unique<TPartColumnDataReader>(inner, std::move(columnMap));
    return *m_reader;
}

TPartRowDataReader::TPartRowDataReader(TDataReader& inner, long long firstRow, long long rowLimit)
    : TFilterDataReader(inner), m_firstRow(std::max(firstRow, 1LL)), m_rowLimit(rowLimit)
{
}

bool TPartRowDataReader::HasNext()
{
    const long long index = RecordIndex();
    return index >= 1 && index <= m_rowLimit && Inner().HasNext();
}

long long TPartRowDataReader::RecordCount() const
{
    const long long inner = Inner().RecordCount();
    if (inner < 0)
        return inner;   // unknown stays unknown
    // Example: 100 inner rows with firstRow 11 and rowLimit 50 give min(90, 50) = 50; firstRow 120
    // gives 0.
    return std::max(0LL, std::min(inner + 1 - m_firstRow, m_rowLimit));
}

}  // namespace corvantis
