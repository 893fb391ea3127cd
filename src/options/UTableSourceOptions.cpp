/*
 * Implements a source that reads one database table, combining the TSourceOptions state with
 * schema and table parts and a dialect helper built on first use. The reader gets a select over
 * the qualified table name: of every column for samples or when no valid column is selected,
 * otherwise of the selected columns in selection order. FillTableStruct describes the table
 * through the source factory and marks the selected columns in it. Loading keeps the table part's
 * schema and show-views copies in step, and an "unload" section may take its selected names from
 * older keys.
 */
#include "options/UTableSourceOptions.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBHelper.h"
#include "engine/UUniDBReader.h"
#include "logon/UDBObjectFactory.h"

namespace corvantis {

namespace {

// The cast holds because the constructor gives the base a reader made by NewSourceReader.
TUniDBReader& DBReader(TDataReader& reader) { return static_cast<TUniDBReader&>(reader); }

// Older sessions stored the selected names as a comma list with quoted names.
std::vector<std::string> OlderFieldNames(const std::string& value)
{
    std::vector<std::string> names;
    // Each entry is trimmed and stripped of every double quote; for example, "ID", "NAME" yields
    // ID and NAME.
    for (const auto& entry : Split(value, ','))
        names.push_back(ReplaceAll(Trim(entry), "\"", ""));
    return names;
}

}  // namespace

TTableSourceOptions::TTableSourceOptions() : TSourceOptions(std::make_unique<TDBTableStruct>(), NewSourceReader())
{
    m_table.SchemaCopy = m_schema.SourceSchema;
}

TTableSourceOptions::~TTableSourceOptions() = default;

const TDBHelper& TTableSourceOptions::Helper() const
{
    // Built once from the source factory's type name and cached; later calls reuse it.
    if (!m_helper)
        m_helper = TDBObjectFactory::CreateDBHelper(SourceFactoryForOptions().GetTypeName());
    return *m_helper;
}

void TTableSourceOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TSourceOptions::SaveToFile(fileName, section);
    m_schema.SaveToFile(fileName, section);
    m_table.SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    TSourceOptions::LoadFromFile(fileName, section);
    m_schema.LoadFromFile(fileName, section);
    m_table.LoadFromFile(fileName, section);
    m_table.SchemaCopy = m_schema.SourceSchema;
    m_table.ShowViewsCopy = m_schema.ShowViews;
    // Applies only to a section named "unload" in any case, and only when the base load left no
    // selected names. It tries SelectedFields first, then UnloadFields, and fills names only, not
    // positions.
    if (EqualsIgnoreCase(section, "unload") && SelectedColumnNames.empty()) {
        const TMyIniFile ini(AbsoluteModelPath(fileName));
        std::string names = ini.ReadString(section, "SelectedFields", "");
        if (names.empty())
            names = ini.ReadString(section, "UnloadFields", "");
        if (!names.empty())
            SelectedColumnNames = OlderFieldNames(names);
    }
}

bool TTableSourceOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TTableSourceOptions>(other, "TTableSourceOptions");
    return m_schema.IsEqual(that.m_schema) && m_table.IsEqual(that.m_table) && TSourceOptions::IsEqual(other);
}

std::string TTableSourceOptions::GetDescription() const
{
    std::string dbTypes;
    for (const auto& [name, type] : TableStruct().ColumnDBTypes)
        dbTypes += name + "=" + type + std::string(kCrLf);
    return TDataConvertModel::GetDescription() + std::string(kCrLf) + "Source:" + GetSourceCaption() +
           std::string(kCrLf) + "Source Field Type:" + std::string(kCrLf) + FieldTypeListText() + std::string(kCrLf) +
           "Source Field DB Type:" + std::string(kCrLf) + dbTypes;
}

std::string TTableSourceOptions::QualifiedTableName() const
{
    return Helper().FullTableName(m_schema.SourceSchema, m_table.SourceTable);
}

void TTableSourceOptions::ConfigureReader(const std::string& statement)
{
    // Reader() is the base's own reader, which GetDataReader may wrap when only some columns are
    // read.
    TUniDBReader& reader = DBReader(Reader());
    reader.SetConnection(&SourceFactoryForOptions().GetConnection());
    reader.SourceKind = "Table";
    reader.SchemaName = m_schema.SourceSchema;
    reader.TableName = m_table.SourceTable;
    reader.Statement = statement;
    // The source and destination item names both follow the table name.
    ItemName = m_table.SourceTable;
    DestItemName = m_table.SourceTable;
}

void TTableSourceOptions::PrepareSampleReader() { ConfigureReader("select * from " + QualifiedTableName()); }

void TTableSourceOptions::PrepareReader()
{
    std::vector<std::string> columns;
    // Out-of-range positions are skipped. For example, origin columns A, B, C with selection 2, 0,
    // 5 read C then A, with names quoted by the helper.
    for (const int position : SelectedColumns) {
        if (position >= 0 && position < OriginColumnCount())
            columns.push_back(OriginColumnNames[static_cast<std::size_t>(position)]);
    }
    // With no valid position, every column is selected.
    if (columns.empty()) {
        PrepareSampleReader();
        return;
    }
    ConfigureReader("select " + Helper().QuotedNameList(columns) + " from " + QualifiedTableName());
}

void TTableSourceOptions::FillTableStruct()
{
    auto& tableStruct = static_cast<TDBTableStruct&>(TableStruct());
    tableStruct.Clear();
    tableStruct.SetFactory(&SourceFactoryForOptions());
    tableStruct.SchemaName = m_schema.SourceSchema;
    tableStruct.TableName = m_table.SourceTable;
    tableStruct.FillStruct();
    // Until Refresh fills OriginColumnNames, positions cannot be mapped to names, so no selection
    // is set.
    if (OriginColumnNames.empty())
        return;
    std::vector<std::string> selected;
    for (const int position : SelectedColumns) {
        if (position >= 0 && position < OriginColumnCount())
            selected.push_back(OriginColumnNames[static_cast<std::size_t>(position)]);
    }
    tableStruct.SetSelectedColumns(selected);
}

std::string TTableSourceOptions::GetSourceCaption() const
{
    std::string database;
    try {
        database = SourceFactoryForOptions().GetConnection().Database();
    } catch (const EConvertError&) {
        // No source logon yet: the caption names the table only.
    }
    const std::string schema = Trim(m_schema.SourceSchema);
    return "DB: " + database + ", Table: " + (schema.empty() ? "" : schema + ".") + Trim(m_table.SourceTable);
}

std::string TTableSourceOptions::GetItemShortName() const { return Trim(m_table.SourceTable); }

void TTableSourceOptions::SetItemName(const std::string& name)
{
    // Renaming the table also renames both item names used by the engine.
    m_table.SourceTable = name;
    ItemName = name;
    DestItemName = name;
}

void TTableSourceOptions::SetSchema(const std::string& schema)
{
    // Both setters update the schema part and the table part's copy together;
    // TNItemSourceSetOptions::SaveToFile uses them to match its schema choice.
    m_schema.SourceSchema = schema;
    m_table.SchemaCopy = schema;
}

void TTableSourceOptions::SetShowViews(bool value)
{
    m_schema.ShowViews = value;
    m_table.ShowViewsCopy = value;
}

std::string TTableSourceOptions::DBTypeName() const { return SourceFactoryForOptions().GetTypeName(); }

CORVANTIS_REGISTER_CLASS(UTableSourceOptions, TTableSourceOptions);

}  // namespace corvantis
