// Matchers that propose a date format for a destination column in the field mapping.
#pragma once

#include "db/UFieldTypes.h"
#include "engine/UDateFormatParser.h"
#include "engine/USampleRows.h"

#include <functional>
#include <string>
#include <vector>

namespace corvantis {

class TTableStruct;

class TDateFormatMatcher {
public:
    virtual ~TDateFormatMatcher() = default;

    // The parser to use (not owned); none in the plain matcher.
    virtual TDateFormatParser* Parser() { return nullptr; }
    virtual std::string DetectFromSample(int column, const TSampleRows& rows);
    virtual bool IsEnabled() const { return false; }
    virtual bool IsDateColumn(const std::string& /*name*/) const { return false; }

    // Empty unless the matcher is enabled, the column is a date column and a parser exists.
    std::string SuggestFormat(const std::string& columnName, int columnIndex, const TSampleRows& rows);
    std::vector<std::string> FormatChoices();
};

// Works on a destination table structure: the structure's parser, and date columns by field type.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    using TParserSource = std::function<TDateFormatParser*()>;
    using TFieldTypeOfColumn = std::function<TFieldType(const std::string&)>;

    // Both are asked at every call, so a parser the structure replaces is followed.
    TTableDateFormatMatcher(TParserSource parser, TFieldTypeOfColumn fieldTypeOfColumn);
    // The structure's parser and field types; the structure must outlive the matcher.
    explicit TTableDateFormatMatcher(const TTableStruct& structure);

    TDateFormatParser* Parser() override;
    bool IsEnabled() const override { return true; }
    // Date, time, date-time, timestamp and timestamp-with-offset columns.
    bool IsDateColumn(const std::string& name) const override;

private:
    TParserSource m_parser;
    TFieldTypeOfColumn m_fieldTypeOfColumn;
};

}  // namespace corvantis
