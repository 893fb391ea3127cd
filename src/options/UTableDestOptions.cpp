/*
 * Keeps a destination table's settings in two persisted parts, schema and table, plus a list of
 * fields, and keeps a TDBTableStruct that describes the live table. Save and load go through both
 * parts and a "DestFields" key, with "Fields" read as the fallback. Refresh rebuilds the struct
 * from the target factory and applies the chosen fields, formats and null-if values to it.
 * PrepareWriter then hands that struct to either a SQL-file writer or a database writer on the
 * target connection. The constructor, SetSchema and LoadFromFile keep the table part's schema copy
 * equal to the schema.
 */
#include "options/UTableDestOptions.h"

#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "db/UUniConnection.h"
#include "engine/USqlWriter.h"
#include "engine/UUniDBWriter.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"

namespace corvantis {

namespace {

// ";" when the value holds one; else the first of ",", "#", "*" found in it; else ";".
char DestFieldsSeparator(const std::string& value)
{
    if (value.find(';') != std::string::npos)
        return ';';
    std::size_t first = std::string::npos;
    char separator = ';';
    // A candidate that is absent gives npos, which is never below first, so it cannot win. For
    // "ID#NUMBER,x", '#' at 2 beats ',' at 9, giving '#'.
    for (const char candidate : {',', '#', '*'}) {
        const std::size_t at = value.find(candidate);
        if (at < first) {
            first = at;
            separator = candidate;
        }
    }
    return separator;
}

}  // namespace

TTableDestOptions::TTableDestOptions()
{
    m_table.SchemaCopy = m_schema.DestSchema;
    if (PublishedProcessObjects().targetDB)
        m_tableStruct.SetFactory(&TargetDBObjectFactory());
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SetSchema(const std::string& schema)
{
    m_schema.DestSchema = schema;
    m_table.SchemaCopy = schema;
}

std::string TTableDestOptions::DestFieldsText() const
{
    std::vector<std::string> entries;
    // Each entry's second part is the column's DB type taken from the struct; ReadDestFields skips
    // that part when reading back.
    for (int i = 0; i < FieldCount(); ++i) {
        const std::string name = FieldName(i);
        // A key field carries a fifth part; the entries of other fields keep their four.
        entries.push_back(name + ";" + m_tableStruct.ColumnDBTypes.Value(name) + ";" + FieldFormat(i) + ";" +
                          FieldNullIf(i) + (FieldIsKey(i) ? ";" + MapBoolToText(true) : std::string()));
    }
    return Join(entries, "|");
}

void TTableDestOptions::ReadDestFields(const std::string& value)
{
    // An empty value adds nothing, and since LoadFromFile clears first, the object ends with no
    // fields.
    if (value.empty())
        return;
    const char separator = DestFieldsSeparator(value);
    for (const auto& entry : Split(value, '|')) {
        const auto parts = Split(entry, separator);
        // A short entry throws mid-loop, and fields added from earlier entries remain.
        if (parts.size() < 3)
            throw EConvertError("TTableDestOptions.LoadFromFile, Parse Fields Error.");
        TDestField field;
        field.name = parts[0];
        // Three parts mean name, type and nullif with no format. Four or more mean name, type,
        // format and nullif, plus an optional fifth part that marks a key when true. For example,
        // "ID;NUMBER;;N" gives an empty format, nullif "N" and no key.
        if (parts.size() == 3) {
            field.nullIf = parts[2];
        } else {
            field.format = parts[2];
            field.nullIf = parts[3];
            field.key = parts.size() > 4 && TextToBool(parts[4]);
        }
        AddField(field);
    }
}

void TTableDestOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    m_schema.SaveToFile(fileName, section);
    m_table.SaveToFile(fileName, section);
    TIniFile ini(fileName);
    ini.WriteString(section, "DestFields", DestFieldsText());
    ini.UpdateFile();
}

void TTableDestOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    m_schema.LoadFromFile(fileName, section);
    m_table.LoadFromFile(fileName, section);
    // Re-synced after both parts load, so the copy matches the schema just read.
    m_table.SchemaCopy = m_schema.DestSchema;
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    std::string fields = ini.ReadString(section, "DestFields", "");
    // "Fields" is consulted only when "DestFields" is missing or empty.
    if (fields.empty())
        fields = ini.ReadString(section, "Fields", "");
    // Clearing first makes a load replace the fields instead of appending to them.
    ClearFields();
    ReadDestFields(fields);
}

bool TTableDestOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TTableDestOptions>(other, "TTableDestOptions");
    // All three must match: the schema part, the table part and the base class's fields.
    return m_schema.IsEqual(that.m_schema) && m_table.IsEqual(that.m_table) && TDestOptions::IsEqual(other);
}

std::string TTableDestOptions::GetDescription() const
{
    std::string types;
    for (const auto& [name, type] : m_tableStruct.FieldTypeNames())
        types += name + "=" + type + std::string(kCrLf);
    std::string dbTypes;
    for (const auto& [name, type] : m_tableStruct.ColumnDBTypes)
        dbTypes += name + "=" + type + std::string(kCrLf);
    return TDataConvertModel::GetDescription() + std::string(kCrLf) + "Dest Field Type:" + std::string(kCrLf) +
           types + std::string(kCrLf) + "Dest All Field DB Type:" + std::string(kCrLf) + dbTypes;
}

void TTableDestOptions::Refresh()
{
    // The struct is cleared first, so a blank table name leaves it empty instead of describing an
    // earlier table.
    m_tableStruct.Clear();
    if (Trim(m_table.DestTable).empty())
        return;
    // The target side as published now (a new logon replaces it).
    m_tableStruct.SetFactory(&TargetDBObjectFactory());
    m_tableStruct.SchemaName = m_schema.DestSchema;
    m_tableStruct.TableName = m_table.DestTable;
    m_tableStruct.ImportMode = m_table.LoadType;
    m_tableStruct.KeyField = m_table.UpdateKey;
    m_tableStruct.FillStruct();
    // With no chosen fields, the struct stays as FillStruct left it, with no selection, formats or
    // null-ifs applied.
    if (FieldNames.empty())
        return;
    m_tableStruct.SetSelectedColumns(FieldNames);
    m_tableStruct.DateFormats = FieldFormats;
    m_tableStruct.NullIfs = FieldNullIfs;
}

void TTableDestOptions::FillDefaultFields()
{
    // Adds one field per struct column, so Refresh must have filled the struct first, or nothing
    // is added.
    for (const auto& column : m_tableStruct.ColumnNames)
        AddFieldWithDateCheck({column, "auto detect", "", false});
}

std::string TTableDestOptions::GetDestCaption() const
{
    std::string database;
    // Without a published target factory, the database part is empty. Schema "HR" with table "EMP"
    // gives "Table: HR.EMP", and a blank schema gives "Table: EMP".
    if (auto* factory = PublishedProcessObjects().targetDB)
        database = factory->GetConnection().Database();
    const std::string schema = Trim(m_schema.DestSchema);
    return "DB: " + database + ", Table: " + (schema.empty() ? "" : schema + ".") + Trim(m_table.DestTable);
}

void TTableDestOptions::PrepareWriter()
{
    // A SQL file name takes precedence: rows go to that file, encoded as UTF-8 unless an encoding
    // is set.
    if (!m_table.SaveToSqlFile.empty()) {
        auto writer = std::make_unique<TSqlWriter>();
        writer->SetFileName(m_table.SaveToSqlFile);
        writer->SetEncoding(m_table.SqlToSqlEncoding.empty() ? std::string("UTF-8") : m_table.SqlToSqlEncoding);
        writer->SetTableStruct(&m_tableStruct);
        m_sqlWriter = std::move(writer);
        SetDataWriter(m_sqlWriter.get());
        return;
    }
    TDBObjectFactory& factory = TargetDBObjectFactory();
    // The database writer is reused only while it is bound to the current target connection;
    // otherwise a writer for the connection's database type is built.
    if (!m_dbWriter || static_cast<TUniDBWriter&>(*m_dbWriter).Connection() != &factory.GetConnection()) {
        // The writer class follows the destination connection's database type.
        auto writer = TRttiUtil::CreateAs<TUniDBWriter>(QualifiedClassName(factory.GetTypeName(), "Writer"), "TDBWriter");
        writer->SetConnection(&factory.GetConnection());
        m_dbWriter = std::move(writer);
    }
    // The struct is set again on every call, including for a reused writer.
    static_cast<TUniDBWriter&>(*m_dbWriter).SetTableStruct(&m_tableStruct);
    SetDataWriter(m_dbWriter.get());
}

CORVANTIS_REGISTER_CLASS(UTableDestOptions, TTableDestOptions);

}  // namespace corvantis
