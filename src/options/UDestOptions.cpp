/*
 * Implements the destination field list and the persisted destination parts: the schema, the
 * single table and the whole-schema load type. The field list keeps names in order, formats and
 * NULLIF texts in name-keyed lists, and key flags in a separate name list, all read back by
 * position through FieldName. Each part saves through a TIniFile on the given path and loads
 * through a TMyIniFile on the absolute path, falling back to older key names when the current one
 * is empty.
 */
#include "options/UDestOptions.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"

namespace corvantis {

namespace {
// The stored number of a one-table load type is its position here: Append 0, Replace 1, Update 2,
// Upsert 3.
constexpr std::string_view kLoadTypes[] = {"Append", "Replace", "Update", "Upsert"};

// Flattens a name-value list into name=value lines in list order, so two lists compare equal only
// with the same entries in the same order.
std::string LineText(const TNameValueList& list)
{
    std::string text;
    for (const auto& [name, value] : list)
        text += name + "=" + value + "\r\n";
    return text;
}
}  // namespace

int LoadTypeNumber(const std::string& loadType)
{
    for (std::size_t i = 0; i < std::size(kLoadTypes); ++i) {
        if (kLoadTypes[i] == loadType)
            return static_cast<int>(i);
    }
    return -1;
}

// Numbers outside 0..3 give an empty string, which callers treat as unknown.
std::string LoadTypeFromNumber(long long number)
{
    return (number >= 0 && number < static_cast<long long>(std::size(kLoadTypes)))
               ? std::string(kLoadTypes[static_cast<std::size_t>(number)])
               : std::string();
}

bool TDestOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TDestOptions>(other, "TDestOptions");
    // Key flags are stored (field-map strings, DestFields): a changed key is a changed session.
    return FieldNames == that.FieldNames && LineText(FieldFormats) == LineText(that.FieldFormats) &&
           LineText(FieldNullIfs) == LineText(that.FieldNullIfs) && KeyFields == that.KeyFields;
}

void TDestOptions::ClearFields()
{
    FieldNames.clear();
    FieldFormats.Clear();
    FieldNullIfs.Clear();
    KeyFields.clear();
}

// Formats are kept only for date fields; a non-date field keeps its name, NULLIF text and key flag
// but loses the format.
void TDestOptions::AddFieldWithDateCheck(const TDestField& field)
{
    TDestField checked = field;
    if (!IsDateField(field.name))
        checked.format.clear();
    AddField(checked);
}

// Empty format and NULLIF texts add no entry to their lists.
void TDestOptions::AddField(const TDestField& field)
{
    FieldNames.push_back(field.name);
    if (!field.format.empty())
        FieldFormats.SetValue(field.name, field.format);
    if (!field.nullIf.empty())
        FieldNullIfs.SetValue(field.name, field.nullIf);
    if (field.key)
        KeyFields.push_back(field.name);
}

// Out-of-range indices, negative ones included, give an empty name.
std::string TDestOptions::FieldName(int index) const
{
    return (index >= 0 && index < FieldCount()) ? FieldNames[static_cast<std::size_t>(index)] : std::string();
}

std::string TDestOptions::FieldFormat(int index) const { return FieldFormats.Value(FieldName(index)); }

std::string TDestOptions::FieldNullIf(int index) const { return FieldNullIfs.Value(FieldName(index)); }

// Key names match case-insensitively.
bool TDestOptions::FieldIsKey(int index) const
{
    const std::string name = FieldName(index);
    for (const auto& key : KeyFields) {
        if (EqualsIgnoreCase(key, name))
            return true;
    }
    return false;
}

// Refresh comes first so PrepareWriter sees the re-derived state.
void TDestOptions::PrepareConvert()
{
    Refresh();
    PrepareWriter();
}

TDataWriter& TDestOptions::DataWriter()
{
    if (!m_dataWriter)
        throw EConvertError("DestOptions.DataWriter: no writer prepared");
    return *m_dataWriter;
}

TDestSchemaOptions::TDestSchemaOptions()
{
    const auto& objects = PublishedProcessObjects();
    // Without a published, connected target logon, DestSchema stays empty.
    if (!objects.targetDB || !objects.targetDB->GetConnection().Connected())
        return;
    if (TDBDictionary* dictionary = objects.targetDB->GetDictionary())
        DestSchema = dictionary->GetDefaultSchema();
}

void TDestSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, "DestSchema", DestSchema);
    ini.UpdateFile();
}

void TDestSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    DestSchema = ini.ReadString(section, "DestSchema", "");
    // A file with no DestSchema value falls back to the Schema key.
    if (DestSchema.empty())
        DestSchema = ini.ReadString(section, "Schema", "");
}

bool TDestSchemaOptions::IsEqual(const TDataConvertModel& other) const
{
    return DestSchema == SameClass<TDestSchemaOptions>(other, "TDestSchemaOptions").DestSchema;
}

void TDestTableOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    // An empty load type is saved, and left in the object, as "Replace".
    if (LoadType.empty())
        LoadType = "Replace";
    TIniFile ini(fileName);
    ini.WriteString(section, "DestTable", DestTable);
    // Texts without a number, such as "Struct Only", write no LoadType key.
    if (const int number = LoadTypeNumber(LoadType); number >= 0)
        ini.WriteInteger(section, "LoadType", number);
    // UpdateKey is written only for the load types that use a key.
    if (LoadType == "Update" || LoadType == "Upsert")
        ini.WriteString(section, "UpdateKey", UpdateKey);
    ini.WriteString(section, "SaveToSqlFile", SaveToSqlFile);
    ini.WriteString(section, "SqlToSqlEncoding", SqlToSqlEncoding);
    ini.UpdateFile();
}

void TDestTableOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    DestTable = ini.ReadString(section, "DestTable", "");
    if (DestTable.empty())
        DestTable = ini.ReadString(section, "Table", "");
    // An absent LoadType key reads as 0 and so sets "Append"; an unknown number keeps the current
    // LoadType.
    if (const std::string loadType = LoadTypeFromNumber(ini.ReadInteger(section, "LoadType", 0)); !loadType.empty())
        LoadType = loadType;
    UpdateKey = ini.ReadString(section, "UpdateKey", "");
    SaveToSqlFile = ini.ReadString(section, "SaveToSqlFile", "");
    SqlToSqlEncoding = ini.ReadString(section, "SqlToSqlEncoding", "");
}

bool TDestTableOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TDestTableOptions>(other, "TDestTableOptions");
    return DestTable == that.DestTable && LoadType == that.LoadType && UpdateKey == that.UpdateKey &&
           SaveToSqlFile == that.SaveToSqlFile && SqlToSqlEncoding == that.SqlToSqlEncoding;
}

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, "LoadType", LoadType);
    ini.UpdateFile();
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    // Unlike the one-table options, the whole-schema load type is stored and read as text.
    LoadType = TMyIniFile(AbsoluteModelPath(fileName)).ReadString(section, "LoadType", "");
    // Older files stored the schema load type as a number, with the two first values swapped.
    if (LoadType == "0")
        LoadType = "Replace";
    else if (LoadType == "1")
        LoadType = "Append";
}

bool TDestBatchDBOptions::IsEqual(const TDataConvertModel& other) const
{
    return LoadType == SameClass<TDestBatchDBOptions>(other, "TDestBatchDBOptions").LoadType;
}

}  // namespace corvantis
