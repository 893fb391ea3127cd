/*
 * Decides whether, and how, a date format is proposed for a column. The plain matcher never
 * proposes one. The table matcher asks the destination structure for its parser and for each
 * column's field type at every call, then lets the parser read the sample rows.
 */
#include "engine/UDateFormatMatcher.h"

#include "engine/UTableStruct.h"

#include <utility>

namespace corvantis {

// Gives empty text when there is no parser; otherwise it returns the parser's answer, which takes
// the rows first and the column second.
std::string TDateFormatMatcher::DetectFromSample(int column, const TSampleRows& rows)
{
    TDateFormatParser* parser = Parser();
    return parser ? parser->DetectFromSample(rows, column) : std::string();
}

// The checks run in order and stop at the first that fails, so no sample is read for columns that
// are not dates.
std::string TDateFormatMatcher::SuggestFormat(const std::string& columnName, int columnIndex, const TSampleRows& rows)
{
    if (!IsEnabled() || !IsDateColumn(columnName) || !Parser())
        return {};
    return DetectFromSample(columnIndex, rows);
}

std::vector<std::string> TDateFormatMatcher::FormatChoices()
{
    TDateFormatParser* parser = Parser();
    return parser ? parser->FormatChoices() : std::vector<std::string>();
}

TTableDateFormatMatcher::TTableDateFormatMatcher(TParserSource parser, TFieldTypeOfColumn fieldTypeOfColumn)
    : m_parser(std::move(parser)), m_fieldTypeOfColumn(std::move(fieldTypeOfColumn))
{
}

// Both lambdas capture the structure by reference, so it is looked up anew on each call.
TTableDateFormatMatcher::TTableDateFormatMatcher(const TTableStruct& structure)
    : TTableDateFormatMatcher([&structure] { return &structure.DateParser(); },
                              [&structure](const std::string& column) { return structure.FieldTypeOf(column); })
{
}

TDateFormatParser* TTableDateFormatMatcher::Parser() { return m_parser ? m_parser() : nullptr; }

// Without a field-type source, no column counts as a date column.
bool TTableDateFormatMatcher::IsDateColumn(const std::string& name) const
{
    if (!m_fieldTypeOfColumn)
        return false;
    switch (m_fieldTypeOfColumn(name)) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        return true;
    default:
        return false;
    }
}

}  // namespace corvantis
