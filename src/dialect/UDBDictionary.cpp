/*
 * Answers structural questions about a bound database: column names and types, indexes and table
 * lists, together with small SQL texts built around a qualified table name. It reads in two ways:
 * through the data-access layer's metadata objects, walked row by row by ForEachMetaDataRow, and
 * through plain parameterised queries in ForEachRow. GetTableInfo runs the column read, the index
 * read and the ReadMoreTableInfo hook in that order, so the hook sees everything the first two put
 * into the description. Nothing works before SetConnection: BoundConnection and Helper raise
 * EConvertError while the dictionary is unbound, and each new connection also replaces the
 * provider helper.
 */
#include "dialect/UDBDictionary.h"

#include "base/UErrors.h"
#include "base/UIniCodec.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvantis {

namespace {

// Exact, case-sensitive comparison; the callers lowercase the type text first.
bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), text) != words.end();
}

// The first row for an index stores its column and later rows append ",column", so rows (IX, A)
// then (IX, B) leave IX = "A,B" in row order.
void AppendIndexColumn(TTableInfo& tableInfo, const std::string& indexName, const std::string& columnName)
{
    if (!tableInfo.IndexColumns.Contains(indexName)) {
        tableInfo.IndexColumns.SetValue(indexName, columnName);
        return;
    }
    tableInfo.IndexColumns.SetValue(indexName, tableInfo.IndexColumns.Value(indexName) + "," + columnName);
}

// The metadata object on the dictionary's connection, opened for one kind and its restrictions,
// with every row handed to readRow.
void ForEachMetaDataRow(TUniConnection& connection, const std::string& kind,
                        const std::vector<std::pair<std::string, std::string>>& restrictions,
                        const std::function<void(const TUniMetaData&)>& readRow)
{
    TUniMetaData metaData(&connection);
    // The kind and every restriction must be set before Open.
    metaData.SetMetaDataKind(kind);
    for (const auto& [name, value] : restrictions)
        metaData.SetRestriction(name, value);
    metaData.Open();
    for (; !metaData.Eof(); metaData.Next())
        readRow(metaData);
    metaData.Close();
}

std::string FieldText(const TUniMetaData& metaData, std::string_view name)
{
    return metaData.FieldByName(name).AsString();
}

}  // namespace

TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

// ---- binding and plain answers ----

void TDBDictionary::SetConnection(TUniConnection* connection)
{
    // The old helper is dropped first, so binding nullptr leaves no helper and Helper() raises
    // again.
    m_connection = connection;
    m_helper.reset();
    // The helper class is looked up by a name built from the provider name and "DBHelper".
    if (connection)
        m_helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(connection->ProviderName(), "DBHelper"),
                                                  "TDBHelper");
}

const TDBHelper& TDBDictionary::Helper() const
{
    if (!m_helper)
        throw EConvertError(ClassName() + ".Helper Error: no connection");
    return *m_helper;
}

TUniConnection& TDBDictionary::BoundConnection() const
{
    if (!m_connection)
        throw EConvertError(ClassName() + ".Connection Error: no connection");
    return *m_connection;
}

std::string TDBDictionary::FullTableName(const std::string& schema, const std::string& table) const
{
    return Helper().FullTableName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema, const std::string& table) const
{
    // The qualified name comes from the provider helper, so these SQL texts raise while the
    // dictionary is unbound.
    return "select * from " + FullTableName(schema, table);
}

std::string TDBDictionary::GetCountSql(const std::string& schema, const std::string& table) const
{
    return "select count(1) from " + FullTableName(schema, table);
}

std::string TDBDictionary::GetDropTableSql(const std::string& schema, const std::string& table) const
{
    return "drop table " + FullTableName(schema, table);
}

std::string TDBDictionary::GetProviderName() const { return BoundConnection().ProviderName(); }

bool TDBDictionary::IsServerDatabase() const
{
    // Lowercased first, so "SQLite" also counts as a file database; any other provider name, even
    // an empty one, counts as a server database.
    const std::string provider = LowerCase(GetProviderName());
    return provider != "access" && provider != "sqlite" && provider != "dbf";
}

std::string TDBDictionary::GetDatabaseName() const { return BoundConnection().Database(); }

bool TDBDictionary::CanUseRecordCount(const std::string& sqlText) const
{
    return Helper().CanUseRecordCount(m_connection, sqlText);
}

// The base keeps names as given; dictionaries that override it change how the metadata
// restrictions are matched.
std::string TDBDictionary::NormalizeName(const std::string& name) const { return name; }

// Empty hook for dictionaries that read more than columns and indexes.
void TDBDictionary::ReadMoreTableInfo(const std::string& /*schema*/, const std::string& /*table*/,
                                      TTableInfo& /*tableInfo*/) const
{
}

std::vector<std::string> TDBDictionary::GetFieldNames(const std::string& schema, const std::string& table) const
{
    std::vector<std::string> names;
    std::string sql;
    try {
        // The condition matches no row, so the query gives the column structure and no data.
        sql = GetSelectAllSql(schema, table) + " where 1=0";
        // No row comes back, so the result is read whole: streaming would open a cursor (or, on
        // MySQL, a connection of its own) for nothing.
        TUniQuery query(&BoundConnection());
        query.SetSQL(sql);
        query.SetFetchRows(1);
        query.SetQueryRecCount(false);
        query.Open();
        // Names come in the order of the result columns.
        for (int i = 0; i < query.FieldCount(); ++i)
            names.push_back(query.FieldName(i));
        query.Close();
    } catch (const std::exception& error) {
        // A table that cannot be read simply has no known columns here; callers check the list.
        LogDebug("TDBDictionary.GetFieldNames: " + std::string(error.what()));
    }
    // When building the SQL text itself raised, sql is still empty here and the log line shows
    // only the prefix.
    LogInfo("TDBDictionary.GetFieldNames: " + sql);
    return names;
}

// ---- catalogue helpers ----

void TDBDictionary::ForEachRow(const std::string& sql, const TQueryParams& params, const TRowReader& readRow) const
{
    TUniQuery query(&BoundConnection());
    query.SetSQL(sql);
    // Each parameter is bound by name as a string before Open.
    for (const auto& [name, value] : params)
        query.ParamByName(name).SetAsString(value);
    query.Open();
    for (; !query.Eof(); query.Next())
        readRow(query);
    query.Close();
}

std::string TDBDictionary::ScaledTypeText(const std::string& type, const std::string& precision,
                                          const std::string& scale)
{
    // Example: "numeric", "10", "2" give "numeric(10,2)".
    return type + "(" + precision + "," + scale + ")";
}

std::string TDBDictionary::SizedTypeText(const std::string& type, const std::string& length)
{
    return type + "(" + length + ")";
}

// ---- metadata questions ----

TNameValueList TDBDictionary::GetFieldTypes(const std::string& schema, const std::string& table) const
{
    // The normalised names serve both the log line and the metadata restrictions.
    const std::string normalizedSchema = NormalizeName(schema);
    const std::string normalizedTable = NormalizeName(table);
    LogInfo("TDBDictionary.GetDBFieldTypes: " + normalizedSchema + "." + normalizedTable);
    TNameValueList types;
    ForEachMetaDataRow(BoundConnection(), "Columns",
                       {{"TABLE_SCHEMA", normalizedSchema}, {"TABLE_NAME", normalizedTable}},
                       [&](const TUniMetaData& row) {
                           // Lowercased so the IsOneOf lists below match whatever case the
                           // provider reports.
                           const std::string type = LowerCase(FieldText(row, "DATA_TYPE"));
                           std::string text = type;
                           // Example: decimal with precision 10 and scale 2 becomes
                           // "decimal(10,2)", varchar with length 50 becomes "varchar(50)", and
                           // any other type stays bare, such as "integer".
                           if (IsOneOf(type, {"decimal", "numeric"}))
                               text = ScaledTypeText(type, FieldText(row, "DATA_PRECISION"),
                                                     FieldText(row, "DATA_SCALE"));
                           else if (IsOneOf(type, {"varchar", "nvarchar", "char", "nchar", "vargraphic", "varbinary"}))
                               text = SizedTypeText(type, FieldText(row, "DATA_LENGTH"));
                           types.SetValue(FieldText(row, "COLUMN_NAME"), text);
                       });
    return types;
}

void TDBDictionary::ReadMetaDataColumns(const std::string& schema, const std::string& table,
                                        TTableInfo& tableInfo) const
{
    ForEachMetaDataRow(
        BoundConnection(), "Columns", {{"TABLE_SCHEMA", NormalizeName(schema)}, {"TABLE_NAME", NormalizeName(table)}},
        [&](const TUniMetaData& row) {
            const std::string column = FieldText(row, "COLUMN_NAME");
            const std::string type = LowerCase(FieldText(row, "DATA_TYPE"));
            const std::string length = FieldText(row, "DATA_LENGTH");
            std::string text = type;
            // Compared with GetFieldTypes, this list adds varchar2 and nvarchar2 and handles char
            // and nchar apart, so that only the varying types turn a length of -1 into MAX.
            if (IsOneOf(type, {"decimal", "numeric"}))
                text = ScaledTypeText(type, FieldText(row, "DATA_PRECISION"), FieldText(row, "DATA_SCALE"));
            else if (IsOneOf(type, {"varchar", "nvarchar", "varchar2", "nvarchar2", "vargraphic", "varbinary"}))
                text = SizedTypeText(type, length == "-1" ? "MAX" : length);
            else if (IsOneOf(type, {"char", "nchar"}))
                text = SizedTypeText(type, length);
            tableInfo.FieldNames.push_back(column);
            tableInfo.FieldTypes.SetValue(column, text);
            // A column counts as not null only when NULLABLE reads exactly "0".
            tableInfo.FieldNotNull.SetValue(column, BoolEntryText(FieldText(row, "NULLABLE") == "0"));
            // Every column gets a "no index" entry here; GetIndexes later adds the entries keyed
            // by index name.
            tableInfo.IndexKinds.SetValue(column, kNoIndex);
            tableInfo.DefaultValues.SetValue(column, FieldText(row, "DEFAULT_VALUE"));
        });
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) const
{
    LogInfo("TDBDictionary.GetTableInfo: " + NormalizeName(schema) + "." + NormalizeName(table));
    auto tableInfo = std::make_unique<TTableInfo>();
    // The description keeps the names as given, while the metadata restrictions use the normalised
    // names.
    tableInfo->SchemaName = schema;
    tableInfo->TableName = table;
    ReadMetaDataColumns(schema, table, *tableInfo);
    GetIndexes(schema, table, *tableInfo);
    ReadMoreTableInfo(schema, table, *tableInfo);
    return tableInfo;
}

void TDBDictionary::GetIndexes(const std::string& schema, const std::string& table, TTableInfo& tableInfo) const
{
    ForEachMetaDataRow(BoundConnection(), "Indexes",
                       {{"TABLE_SCHEMA", NormalizeName(schema)}, {"TABLE_NAME", NormalizeName(table)}},
                       [&](const TUniMetaData& row) {
                           // The UNIQUE text decides between the unique and non-unique kind for
                           // each index name.
                           const bool unique = TextToBool(FieldText(row, "UNIQUE"));
                           tableInfo.IndexKinds.SetValue(FieldText(row, "INDEX_NAME"),
                                                         unique ? kUniqueIndex : kNonUniqueIndex);
                       });
    // A second metadata pass collects the columns of each index into IndexColumns.
    ForEachMetaDataRow(BoundConnection(), "IndexColumns", {{"TABLE_SCHEMA", schema}, {"TABLE_NAME", table}},
                       [&](const TUniMetaData& row) {
                           AppendIndexColumn(tableInfo, FieldText(row, "INDEX_NAME"), FieldText(row, "COLUMN_NAME"));
                       });
}

std::vector<std::string> TDBDictionary::GetUniqueKeyColumns(const std::string& schema, const std::string& table) const
{
    TTableInfo tableInfo;
    GetIndexes(schema, table, tableInfo);
    std::vector<std::string> columns;
    // The description is fresh, so IndexKinds holds only the index names found by GetIndexes.
    for (const auto& [indexName, kind] : tableInfo.IndexKinds) {
        if (kind != kUniqueIndex)
            continue;
        const std::string indexColumns = tableInfo.IndexColumns.Value(indexName);
        // Only single-column indexes qualify: "A,B" contains a comma and is skipped, and an index
        // without columns is skipped as well.
        if (!indexColumns.empty() && indexColumns.find(',') == std::string::npos)
            columns.push_back(indexColumns);
    }
    return columns;
}

// ---- TUniDBDictionary ----

std::string TUniDBDictionary::GetConnectionText() const
{
    // Builds "user@server:port:database" and leaves out every empty part; a port of 0 or below is
    // left out too.
    const TUniConnection& connection = BoundConnection();
    std::string text;
    if (!connection.Username().empty())
        text += connection.Username() + "@";
    if (!connection.Server().empty())
        text += connection.Server() + ":";
    if (connection.Port() > 0)
        text += std::to_string(connection.Port()) + ":";
    text += connection.Database();
    // Example: user "u", server "h", port 5432 and an empty database give "u@h:5432:", and the
    // trailing colon is dropped to give "u@h:5432".
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    return text;
}

std::vector<std::string> TUniDBDictionary::GetTableList(const std::string& schema, const std::string& tableType) const
{
    std::vector<std::string> names;
    // Restricted to the bound database as catalogue, the normalised schema and the requested table
    // type.
    ForEachMetaDataRow(BoundConnection(), "Tables",
                       {{"TABLE_CATALOG", GetDatabaseName()},
                        {"TABLE_SCHEMA", NormalizeName(schema)},
                        {"TABLE_TYPE", tableType}},
                       [&](const TUniMetaData& row) { names.push_back(FieldText(row, "TABLE_NAME")); });
    return names;
}

std::vector<std::string> TUniDBDictionary::GetTableNames(const std::string& schema) const
{
    // The plain table type; views are asked for apart, in GetViewNames.
    return GetTableList(schema, "TABLE");
}

std::vector<std::string> TUniDBDictionary::GetViewNames(const std::string& schema) const
{
    return GetTableList(schema, "VIEW");
}

}  // namespace corvantis
