/*
 * Provides the base source options: the column selection, kept as positions and as names, its
 * storage in a profile section, and the sample pass that fills the original column names and the
 * first rows. PrepareConvert runs the steps in a fixed order: sample, validate, default to all
 * columns, fill the structure, prepare the reader. GetDataReader returns the plain reader when the
 * selection is every column in source order, and otherwise a column adapter over it. The schema,
 * table and query records store one setting each, and two of them fall back to older key names.
 */
#include "options/USourceOptions.h"

#include "base/UAppConfig.h"
#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "engine/UUniDBReader.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"

#include <algorithm>

namespace corvantis {

namespace {

constexpr const char* kColumns = "Columns";
constexpr const char* kSelectedColumnNames = "SelectedColumnNames";
constexpr const char* kMapColumns = "MapColumns";

// The class library's integer conversion, with its error text for anything else.
int StrToInt(const std::string& text)
{
    // Throws EConvertError with the offending text when TryParseInt fails.
    long long value = 0;
    if (!TryParseInt(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int>(value);
}

TDBDictionary* ConnectedSourceDictionary()
{
    // The published slot is checked first, because SourceDBObjectFactory throws when nothing is
    // published. The result is null when there is no factory or dictionary, or when the connection
    // is not connected.
    if (!PublishedProcessObjects().sourceDB)
        return nullptr;
    TDBObjectFactory& factory = SourceDBObjectFactory();
    TDBDictionary* dictionary = factory.GetDictionary();
    return (dictionary && factory.GetConnection().Connected()) ? dictionary : nullptr;
}

}  // namespace

TDBObjectFactory& SourceFactoryForOptions() { return SourceDBObjectFactory(); }

std::unique_ptr<TUniDBReader> NewSourceReader()
{
    auto reader = std::make_unique<TUniDBReader>();
    // The reader's fetch size comes from the application configuration.
    reader->SetFetchRows(AppConfig().ReaderReadBuffer());
    return reader;
}

TSourceOptions::TSourceOptions(std::unique_ptr<TTableStruct> tableStruct, std::unique_ptr<TDataReader> reader)
    : m_tableStruct(std::move(tableStruct)), m_reader(std::move(reader))
{
}

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    // Positions are stored counting from 1, and LoadFromFile subtracts 1 again. Example: a
    // selection of [0, 2] is written as the bar list "1", "3".
    std::vector<std::string> positions;
    for (const int column : SelectedColumns)
        positions.push_back(std::to_string(column + 1));
    TIniFile ini(fileName);
    ini.WriteString(section, kColumns, BarListToText(positions));
    ini.WriteString(section, kSelectedColumnNames, BarListToText(SelectedColumnNames));
    ini.WriteString(section, kMapColumns, OptionBoolToText(MapColumns));
    ini.UpdateFile();
}

void TSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    MapColumns = ini.ReadBool(section, kMapColumns, false);
    SelectedColumns.clear();
    for (const auto& entry : BarListFromText(ini.ReadString(section, kColumns, "")))
        SelectedColumns.push_back(StrToInt(Trim(entry)) - 1);
    SelectedColumnNames = BarListFromText(ini.ReadString(section, kSelectedColumnNames, ""));
}

bool TSourceOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TSourceOptions>(other, "TSourceOptions");
    return SelectedColumns == that.SelectedColumns && SelectedColumnNames == that.SelectedColumnNames &&
           MapColumns == that.MapColumns;
}

void TSourceOptions::Refresh()
{
    // Everything from an earlier sample is cleared first, so columns of a previous item cannot
    // remain.
    OriginColumnNames.clear();
    SampleRows.clear();
    m_tableStruct->Clear();
    PrepareSampleReader();
    m_reader->OpenFirst(kSampleRowCount);
    const long long count = m_reader->RecordCount();
    for (int i = 0; i < m_reader->FieldCount(); ++i)
        OriginColumnNames.push_back(m_reader->FieldName(i));
    // A negative RecordCount means the count is unknown, and up to kSampleRowCount rows are tried.
    // Otherwise the smaller number is used: a count of 3 reads 3 rows. HasNext also stops the loop
    // early.
    const long long rows = count < 0 ? kSampleRowCount : std::min<long long>(count, kSampleRowCount);
    // The open positions on the first row. No GotoIndex here: OpenFirst keeps the record index of
    // an earlier run, and an empty table would then read as "Query is end".
    for (long long row = 0; row < rows && m_reader->HasNext(); ++row) {
        TSampleRow values;
        for (int i = 0; i < m_reader->FieldCount(); ++i)
            values.push_back(m_reader->FieldValue(i));
        SampleRows.push_back(std::move(values));
        m_reader->Next();
    }
    m_reader->Close();
}

void TSourceOptions::PrepareConvert()
{
    BeforePrepare();
    Refresh();
    // Runs after Refresh because it checks positions against the column count that Refresh has
    // just filled.
    ValidateSelection();
    // An empty selection, including one that ValidateSelection has just cleared, means every
    // column.
    if (SelectedColumns.empty())
        SelectAll();
    FillTableStruct();
    PrepareReader();
}

bool TSourceOptions::AllColumnsSelected() const
{
    // With names, the selection counts as complete only when the joined lists match in order and
    // in letter case.
    if (!SelectedColumnNames.empty())
        return Trim(Join(SelectedColumnNames, "\r\n")) == Trim(Join(OriginColumnNames, "\r\n"));
    // Positions alone: every column, and in source order (a reordered selection needs the wrapper).
    if (SelectedColumns.size() != OriginColumnNames.size())
        return false;
    for (std::size_t i = 0; i < SelectedColumns.size(); ++i) {
        if (SelectedColumns[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

TDataReader& TSourceOptions::GetDataReader()
{
    if (AllColumnsSelected())
        return *m_reader;
    // Positions are rebuilt from the names; a name not found among the columns becomes -1.
    if (!SelectedColumnNames.empty()) {
        SelectedColumns.clear();
        for (const auto& name : SelectedColumnNames)
            SelectedColumns.push_back(IndexOfColumn(name));
    }
    // The adapter receives 0-based positions as decimal text, in selection order.
    std::vector<std::string> map;
    for (const int column : SelectedColumns)
        map.push_back(std::to_string(column));
    return m_columnAdapter.GetReader(*m_reader, map);
}

void TSourceOptions::FillTableStruct() { m_tableStruct->SetSelectedColumns(SelectedColumnNames); }

void TSourceOptions::ValidateSelection()
{
    // Any position past the last column clears the whole selection. Example: three columns with
    // selection [0, 3] is cleared, and PrepareConvert then selects all columns.
    for (const int column : SelectedColumns) {
        if (column > OriginColumnCount() - 1) {
            SelectedColumns.clear();
            return;
        }
    }
}

int TSourceOptions::IndexOfColumn(const std::string& name) const
{
    // Case-insensitive; the first match wins, and -1 means no such column.
    for (std::size_t i = 0; i < OriginColumnNames.size(); ++i) {
        if (EqualsIgnoreCase(OriginColumnNames[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

// Fills both lists in source order, so AllColumnsSelected then holds.
void TSourceOptions::SelectAll()
{
    SelectedColumns.clear();
    for (int i = 0; i < OriginColumnCount(); ++i)
        SelectedColumns.push_back(i);
    SelectedColumnNames = OriginColumnNames;
}

void TSourceOptions::ClearSelection()
{
    SelectedColumns.clear();
    SelectedColumnNames.clear();
}

// Appends to both lists together to keep them parallel.
void TSourceOptions::AddColumn(int position, const std::string& name)
{
    SelectedColumns.push_back(position);
    SelectedColumnNames.push_back(name);
}

bool TSourceOptions::IsSelected(int position) const
{
    return std::find(SelectedColumns.begin(), SelectedColumns.end(), position) != SelectedColumns.end();
}

std::string TSourceOptions::FieldTypeListText() const
{
    std::string text;
    // Writes one "name=type" line per field, each ending in CR LF.
    for (const auto& [name, type] : m_tableStruct->FieldTypeNames())
        text += name + "=" + type + std::string(kCrLf);
    return text;
}

TSourceSchemaOptions::TSourceSchemaOptions()
{
    // Defaults to the dictionary's current schema, or to its default schema when the current one
    // is empty; the schema stays empty when no source connection is up.
    if (TDBDictionary* dictionary = ConnectedSourceDictionary()) {
        SourceSchema = dictionary->CurrentSchema().empty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema();
    }
}

void TSourceSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, "SourceSchema", SourceSchema);
    ini.WriteString(section, "ShowViews", OptionBoolToText(ShowViews));
    ini.UpdateFile();
}

void TSourceSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    SourceSchema = ini.ReadString(section, "SourceSchema", "");
    if (SourceSchema.empty())
        SourceSchema = ini.ReadString(section, "Schema", "");
    ShowViews = ini.ReadBool(section, "ShowViews", false);
    // Refreshed after loading, so the table list fills only when the source connection is up.
    RefreshTableList();
}

bool TSourceSchemaOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TSourceSchemaOptions>(other, "TSourceSchemaOptions");
    return SourceSchema == that.SourceSchema && ShowViews == that.ShowViews;
}

void TSourceSchemaOptions::RefreshTableList()
{
    // Views are appended after the tables, and only when ShowViews is set; the list stays empty
    // without a connected dictionary.
    TableList.clear();
    TDBDictionary* dictionary = ConnectedSourceDictionary();
    if (!dictionary)
        return;
    TableList = dictionary->GetTableNames(SourceSchema);
    if (ShowViews) {
        for (auto& view : dictionary->GetViewNames(SourceSchema))
            TableList.push_back(std::move(view));
    }
}

void TSourceTableOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, "SourceTable", SourceTable);
    ini.UpdateFile();
}

void TSourceTableOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    SourceTable = ini.ReadString(section, "SourceTable", "");
    // Older files kept the table under "Table".
    if (SourceTable.empty())
        SourceTable = ini.ReadString(section, "Table", "");
}

bool TSourceTableOptions::IsEqual(const TDataConvertModel& other) const
{
    return SourceTable == SameClass<TSourceTableOptions>(other, "TSourceTableOptions").SourceTable;
}

void TSourceQueryOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    // Line breaks are escaped so that a multi-line SQL fits in one profile value; loading
    // unescapes them.
    ini.WriteString(section, "Sql", EscapeLineBreaks(Sql));
    ini.UpdateFile();
}

void TSourceQueryOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    Sql = UnescapeLineBreaks(TMyIniFile(AbsoluteModelPath(fileName)).ReadString(section, "Sql", ""));
}

bool TSourceQueryOptions::IsEqual(const TDataConvertModel& other) const
{
    // Editors may hand over LF where the file holds CR LF: compare the normalised texts.
    const auto& that = SameClass<TSourceQueryOptions>(other, "TSourceQueryOptions");
    return Trim(NormalizeLineBreaks(Sql)) == Trim(NormalizeLineBreaks(that.Sql));
}

}  // namespace corvantis
