/*
 * Fills a table structure's column names, field types, date formats and numeric columns, either
 * from a database (dictionary types plus a query that returns no rows) or by testing sample rows
 * of a source. The sample readers find each destination column's sample position through
 * SampleIndex, which follows SourceIndexes and raises when the position lies outside the first
 * row. Date layouts come from the parser that SetDBType picks for the database type. SetFactory
 * must run before FillStruct, and SelectedColumnNames must be filled before any sample read.
 */
#include "engine/UTableStruct.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UDBHelper.h"
#include "engine/UDateFormatParser.h"
#include "logon/UDBObjectFactory.h"

#include <charconv>
#include <limits>

namespace corvantis {

namespace {

// A sample value of this many characters or more makes the column ftMemo, before any date or
// number test.
constexpr std::size_t kMemoLength = 256;

// Letter case is ignored but the text is not trimmed, so " N/A" does not match.
bool IsNotApplicable(const std::string& value) { return UpperCase(value) == "N/A"; }

// The whole trimmed text must parse as TInt. A value too large for TInt fails, so "3000000000"
// fails for int but passes for long long.
template <class TInt>
bool ReadsAsInteger(const std::string& value)
{
    const std::string trimmed = Trim(value);
    TInt number{};
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars accepts a leading minus but not a plus, so one plus is skipped here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    // The first != last test rejects an empty text and a lone "+".
    return first != last && error == std::errc() && end == last;
}

// Uses the same rules for double: "1e5" passes, and a value out of double's range fails.
bool ReadsAsFloat(const std::string& value)
{
    const std::string trimmed = Trim(value);
    double number = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    return first != last && error == std::errc() && end == last;
}

// True when at least one value counts and every counting value passes the test.
template <class TTest>
bool EveryValue(const TSampleRows& rows, int index, TTest test)
{
    // Empty and N/A values and short rows do not count. For example, "", "12", "N/A" passes the
    // integer test, but a column with only empty values fails.
    bool any = false;
    for (const auto& row : rows) {
        if (static_cast<std::size_t>(index) >= row.size())
            continue;   // a short row has no value here
        const std::string& value = row[static_cast<std::size_t>(index)];
        if (value.empty() || IsNotApplicable(value))
            continue;
        if (!test(value))
            return false;
        any = true;
    }
    return any;
}

}  // namespace

// Uses the generic parser until SetDBType names a database type.
TTableStruct::TTableStruct() : m_dateParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear()
{
    DateFormats.Clear();
    NullIfs.Clear();
    NumericColumns.clear();
    ColumnNames.clear();
    ColumnDBTypes.Clear();
    FieldTypes.clear();
    SelectedColumnNames.clear();
    SourceIndexes.clear();
    SchemaName.clear();
    TableName.clear();
    KeyField.clear();
    // Import mode goes back to its default rather than to empty; the database type and its date
    // parser are kept.
    ImportMode = kDefaultImportMode;
    SourceDBType.clear();
    SourceFieldTypes.clear();
}

TFieldType TTableStruct::SourceFieldTypeOf(std::size_t selected) const
{
    // Without a field map, selected column i reads source column i. With SourceIndexes {2,-1},
    // selected 0 gives SourceFieldTypes[2] and selected 1 gives ftUnknown.
    const int source = selected < SourceIndexes.size() ? SourceIndexes[selected] : static_cast<int>(selected);
    if (source < 0 || static_cast<std::size_t>(source) >= SourceFieldTypes.size())
        return TFieldType::ftUnknown;   // a column fed by no source column
    return SourceFieldTypes[static_cast<std::size_t>(source)];
}

void TTableStruct::SetSource(const TTableStruct& source)
{
    SourceDBType = source.DBType();
    SourceFieldTypes.clear();
    // Types are kept in the source's ColumnNames order, so they are found by source column
    // position.
    for (const auto& column : source.ColumnNames)
        SourceFieldTypes.push_back(source.FieldTypeOf(column));
}

void TTableStruct::SetDBType(const std::string& name)
{
    // Setting the same type again keeps the current parser.
    if (name == m_dbType)
        return;
    m_dbType = name;
    m_dateParser = name.empty() ? std::make_unique<TDateFormatParser>()
                                : TRttiUtil::CreateAs<TDateFormatParser>(
                                      QualifiedClassName(name, "DateFormatParser"), "TDateFormatParser");
}

TFieldType TTableStruct::FieldTypeOf(const std::string& column) const
{
    const auto found = FieldTypes.find(column);
    // Uses find, so asking about an unknown column never adds it to FieldTypes.
    return found == FieldTypes.end() ? TFieldType::ftUnknown : found->second;
}

TNameValueList TTableStruct::FieldTypeNames() const
{
    TNameValueList names;
    // Covers selected columns only.
    for (const auto& column : SelectedColumnNames)
        names.SetValue(column, std::string(FieldTypeName(FieldTypeOf(column))));
    return names;
}

bool TTableStruct::IsDateColumn(const std::string& column) const { return IsDateTimeFieldType(FieldTypeOf(column)); }

bool TTableStruct::NeedsSampleDetection() const
{
    for (const auto& [column, format] : DateFormats) {
        if (LowerCase(format) == kAutoDetectLower)
            return true;
    }
    return false;
}

// With selected {a,b}, SourceIndexes {3,0} and 3-value rows, b maps to 0, but a maps to 3, which
// is more than 2, so the call raises. A column that is not selected stays -1 and raises too.
int TTableStruct::SampleIndex(const std::string& caller, const std::string& column, const TSampleRows& rows) const
{
    int index = -1;
    for (std::size_t i = 0; i < SelectedColumnNames.size(); ++i) {
        if (SelectedColumnNames[i] == column) {
            index = static_cast<int>(i);
            break;
        }
    }
    // The field map tells which source column feeds this destination column.
    if (index >= 0 && static_cast<std::size_t>(index) < SourceIndexes.size())
        index = SourceIndexes[static_cast<std::size_t>(index)];
    // Only the first row sets the count; EveryValue skips later rows that are shorter.
    const int count = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    if (index > count - 1 || index < 0) {
        throw EConvertError("TTableStruct." + caller + ", FieldName: " + column + " FieldIndex: " +
                            std::to_string(index) + " > " + " Source Column Count: " + std::to_string(count) + " - 1");
    }
    return index;
}

void TTableStruct::ReadSourceSample(const TSampleRows& rows)
{
    if (DateFormats.Empty() || rows.empty())
        return;
    // Edits a copy so the list being looped over is not changed. Formats other than auto-detect
    // pass through unchanged.
    TNameValueList detected = DateFormats;
    for (const auto& [column, format] : DateFormats) {
        if (LowerCase(format) != kAutoDetectLower)
            continue;
        const int index = SampleIndex("ReadSourceSample", column, rows);
        detected.SetValue(column, m_dateParser->DetectFromSample(rows, index));
    }
    DateFormats = std::move(detected);
}

std::string TTableStruct::FileDateLayout(const TSampleRows& rows, int index) const
{
    const std::string layout = m_dateParser->DetectFromSampleForFile(rows, index);
    const std::string upper = UpperCase(layout);
    // These results leave the layout empty, so callers go on to the number tests for the column.
    if (upper == "CANNOT DETECT" || upper.find("EXCEL") != std::string::npos || layout == "yyyymm" ||
        layout == "yymmdd")
        return {};
    return layout;
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& rows)
{
    // Both lists are rebuilt from scratch. A detected date layout wins over the numeric test, and
    // "12.5" keeps a column out of NumericColumns.
    DateFormats.Clear();
    NumericColumns.clear();
    for (const auto& column : SelectedColumnNames) {
        const int index = SampleIndex("ReadSourceSampleForToFile", column, rows);
        const std::string layout = FileDateLayout(rows, index);
        if (!layout.empty())
            DateFormats.SetValue(column, m_dateParser->ToDisplayFormat(layout));
        else if (EveryValue(rows, index, ReadsAsInteger<long long>))
            NumericColumns.push_back(column);
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& rows)
{
    // Every selected column starts as ftString and keeps that when no later test matches.
    FieldTypes.clear();
    for (const auto& column : SelectedColumnNames)
        FieldTypes[column] = TFieldType::ftString;
    // The tests run in order: memo, then date, then int, then float. "123","45" gives ftInteger;
    // "3000000000" fails int and passes float, giving ftFloat.
    for (const auto& column : SelectedColumnNames) {
        const int index = SampleIndex("ReadSourceSampleForFieldTypes", column, rows);
        TFieldType& type = FieldTypes[column];
        bool memo = false;
        for (const auto& row : rows)
            memo = memo || (static_cast<std::size_t>(index) < row.size() &&
                            row[static_cast<std::size_t>(index)].size() >= kMemoLength);
        if (memo) {
            type = TFieldType::ftMemo;
            continue;
        }
        if (const std::string layout = FileDateLayout(rows, index); !layout.empty()) {
            // Fractions of a second are "ff..." in the layout; the database display forms name them
            // otherwise ("US", "%f"), so the layout decides.
            const bool fraction = layout.find("ff") != std::string::npos ||
                                  m_dateParser->ToDisplayFormat(layout).find("ff") != std::string::npos;
            type = fraction ? TFieldType::ftTimeStamp : TFieldType::ftDateTime;
        } else if (EveryValue(rows, index, ReadsAsInteger<int>)) {
            type = TFieldType::ftInteger;
        } else if (EveryValue(rows, index, ReadsAsFloat)) {
            type = TFieldType::ftFloat;
        }
    }
}

void TDBTableStruct::SetFactory(TDBObjectFactory* factory)
{
    m_factory = factory;
    // A null factory resets the database type to empty, which selects the generic date parser.
    SetDBType(factory ? factory->GetTypeName() : std::string());
}

void TDBTableStruct::FillStruct()
{
    // The dictionary is needed for ColumnDBTypes, which are read before the field names.
    if (!m_factory || !m_factory->GetDictionary())
        throw EConvertError("TDBTableStruct.FillStruct: no database dictionary");
    TDBDictionary& dictionary = *m_factory->GetDictionary();
    LogInfo("TDBTableStruct.FillStruct, DBType: " + DBType());
    ColumnDBTypes = dictionary.GetFieldTypes(SchemaName, TableName);
    LogInfo("TDBTableStruct.FillStruct, GetFieldDBTypes: " + SchemaName + "." + TableName);
    // The " where 1=0" condition makes the query return only field descriptions, never rows.
    const std::string statement = dictionary.GetSelectAllSql(SchemaName, TableName) + " where 1=0";
    FetchFieldNamesAndTypes(statement);
    LogInfo("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + statement);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& statement)
{
    if (!m_factory)
        throw EConvertError("TDBTableStruct.FetchFieldNamesAndTypes: no database connection");
    // The lists are cleared before the statement runs, so a failing statement leaves them empty.
    ColumnNames.clear();
    SelectedColumnNames.clear();
    FieldTypes.clear();
    TUniQuery query(&m_factory->GetConnection());
    query.SetQueryRecCount(false);
    query.SetUniDirectional(true);
    // These settings fetch at most one row per trip, move forward only and skip the record count,
    // since only the fields are read.
    query.SetFetchRows(1);
    query.SetParamCheck(false);   // any statement, sent as written
    // A source text of several statements runs like the reader runs it: the leading ones first,
    // the fields are those of the last one.
    TUniScript script(&m_factory->GetConnection());
    script.SetDataSet(&query);
    script.SetSQL(statement);
    script.Execute();
    // Every fetched field becomes selected. FieldTypes is keyed by name, so a repeated name keeps
    // the type of its last field.
    for (int i = 0; i < query.FieldCount(); ++i) {
        ColumnNames.push_back(query.FieldName(i));
        SelectedColumnNames.push_back(query.FieldName(i));
        FieldTypes[query.FieldName(i)] = query.FieldType(i);
    }
    query.Close();
}

}  // namespace corvantis
