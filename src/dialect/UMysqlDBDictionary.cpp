/*
 * Reads a MySQL database's catalogue from INFORMATION_SCHEMA: schema and table names, the
 * lower-cased type of each column, and per table a TTableInfo with column types, nullability,
 * auto-increment, defaults, primary key and other indexes. Each query takes schema and table as
 * parameters and runs through ForEachRow, whose callback handles one result row at a time. An
 * empty schema name selects the connection's current database.
 */
#include "dialect/UMysqlDBDictionary.h"

#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UMysqlDBDictionary, TMysqlDBDictionary);

namespace {

// Names travel as parameters; an empty schema means the connection's database.
constexpr const char* kSchemaCondition = "coalesce(nullif(:schema_name, ''), database())";

// Reads one named column of the query's current row as a string.
std::string Text(const TUniQuery& query, std::string_view name) { return query.FieldByName(name).AsString(); }

}  // namespace

std::vector<std::string> TMysqlDBDictionary::GetSchemaNames() const
{
    std::vector<std::string> names;
    ForEachRow("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA order by SCHEMA_NAME", {},
               [&](const TUniQuery& query) { names.push_back(Text(query, "SCHEMA_NAME")); });
    return names;
}

std::string TMysqlDBDictionary::GetDefaultSchema() const { return GetDatabaseName(); }

std::vector<std::string> TMysqlDBDictionary::GetTableNames(const std::string& schema) const
{
    // BASE TABLE is the INFORMATION_SCHEMA table type of ordinary tables, as opposed to views.
    return GetTableList(schema, "BASE TABLE");
}

TNameValueList TMysqlDBDictionary::GetFieldTypes(const std::string& schema, const std::string& table) const
{
    LogInfo("TMysqlDBDictionary.GetDBFieldTypes: " + schema + "." + table);
    TNameValueList types;
    // Ordering by ORDINAL_POSITION keeps the table's column order. COLUMN_TYPE, unlike DATA_TYPE,
    // carries lengths, unsigned and enum values.
    ForEachRow(std::string("SELECT COLUMN_NAME, COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=") +
                   kSchemaCondition + " and TABLE_NAME =:table_name ORDER BY ORDINAL_POSITION",
               {{"schema_name", schema}, {"table_name", table}}, [&](const TUniQuery& query) {
                   types.SetValue(Text(query, "COLUMN_NAME"), LowerCase(Text(query, "COLUMN_TYPE")));
               });
    return types;
}

std::unique_ptr<TTableInfo> TMysqlDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) const
{
    LogInfo("TMysqlDBDictionary.GetTableInfo: " + schema + "." + table);
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    // Both queries below share these parameters.
    const TQueryParams params = {{"schema_name", schema}, {"table_name", table}};

    ForEachRow(std::string("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, "
                           "NUMERIC_PRECISION, NUMERIC_SCALE, EXTRA FROM INFORMATION_SCHEMA.COLUMNS "
                           "WHERE TABLE_SCHEMA=") +
                   kSchemaCondition + " and TABLE_NAME =:table_name ORDER BY ORDINAL_POSITION",
               params, [&](const TUniQuery& query) {
                   const std::string column = Text(query, "COLUMN_NAME");
                   const std::string type = LowerCase(Text(query, "DATA_TYPE"));
                   // Types without a size or scale keep their bare DATA_TYPE, such as int or text.
                   // A decimal is rebuilt by ScaledTypeText from NUMERIC_PRECISION and
                   // NUMERIC_SCALE.
                   std::string text = type;
                   if (type.find("decimal") != std::string::npos || type.find("numeric") != std::string::npos)
                       text = ScaledTypeText(type, Text(query, "NUMERIC_PRECISION"), Text(query, "NUMERIC_SCALE"));
                   else if (type == "char" || type == "varchar" || type == "enum" || type == "varbinary")
                       text = SizedTypeText(type, Text(query, "CHARACTER_MAXIMUM_LENGTH"));
                   info->FieldNames.push_back(column);
                   info->FieldTypes.SetValue(column, text);
                   // IS_NULLABLE holds YES or NO; only NO marks the column as not null.
                   info->FieldNotNull.SetValue(column, BoolEntryText(Text(query, "IS_NULLABLE") == "NO"));
                   // Only an EXTRA of exactly auto_increment counts, so an EXTRA holding other
                   // words beside it does not.
                   info->AutoIncrements.SetValue(column, BoolEntryText(Text(query, "EXTRA") == "auto_increment"));
                   info->DefaultValues.SetValue(column, Text(query, "COLUMN_DEFAULT"));
               });

    // INDEX_NAME <> 'PRIMARY' is false for the primary key, which sorts it first. SEQ_IN_INDEX
    // keeps each index's columns in key order.
    ForEachRow(std::string("SELECT INDEX_NAME,COLUMN_NAME,NON_UNIQUE FROM INFORMATION_SCHEMA.STATISTICS "
                           "WHERE TABLE_SCHEMA = ") +
                   kSchemaCondition +
                   " and TABLE_NAME=:table_name order by INDEX_NAME <> 'PRIMARY', INDEX_NAME, SEQ_IN_INDEX",
               params, [&](const TUniQuery& query) {
                   const std::string indexName = Text(query, "INDEX_NAME");
                   const std::string column = Text(query, "COLUMN_NAME");
                   // Primary key columns go only to PrimaryKeys and never into IndexColumns.
                   if (indexName == "PRIMARY") {
                       info->PrimaryKeys.SetValue(column, BoolEntryText(true));
                       return;
                   }
                   const std::string columns = info->IndexColumns.Value(indexName);
                   // Columns accumulate comma-separated: a second row of the same index adds ",b"
                   // to "a", giving "a,b".
                   info->IndexColumns.SetValue(indexName, columns.empty() ? column : columns + "," + column);
                   // Set again on every row of the index from its NON_UNIQUE value, where "0"
                   // means unique.
                   info->IndexKinds.SetValue(indexName,
                                             Text(query, "NON_UNIQUE") == "0" ? kUniqueIndex : kNonUniqueIndex);
               });
    return info;
}

}  // namespace corvantis
