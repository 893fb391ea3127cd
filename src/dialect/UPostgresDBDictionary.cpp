/*
 * Reads a PostgreSQL database's schemas, databases, column types and indexes. Each query runs
 * through ForEachRow with named parameters. An empty schema name falls back to the session's
 * current schema. Numeric columns get their precision and scale decoded from the type modifier in
 * SQL, and every other type gets what INFORMATION_SCHEMA reports. GetTableInfo first fills the
 * columns, marking each as having no index, and then reads the index rows: primary key columns go
 * to PrimaryKeys, and other indexes are collected under their own names.
 */
#include "dialect/UPostgresDBDictionary.h"

#include "base/UIniCodec.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniQuery.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresDBDictionary, TPostgresDBDictionary);

namespace {

constexpr const char* kPublicSchema = "public";

// Names travel as parameters; an empty schema means the session's current schema.
constexpr const char* kSchemaCondition = "coalesce(nullif(:schema_name, ''), current_schema())";

std::string Text(const TUniQuery& query, std::string_view name) { return query.FieldByName(name).AsString(); }

bool IsNumericType(const std::string& type) { return type == "decimal" || type == "numeric"; }

// The columns of one table with the precision and scale of numeric columns read from the type
// modifier itself (of the column, else of its domain): INFORMATION_SCHEMA reports the scale of
// numeric(5,-2) as 2046, and PostgreSQL also allows a scale above the precision (numeric(3,5)).
// Every other column gets the numbers INFORMATION_SCHEMA reports.
std::string ColumnsSql(const std::string& columns)
{
    // atttypmod holds the modifier plus a 4-byte header, hence the - 4. The precision is the upper
    // 16 bits, and the scale is the lower 11 bits read as signed. numeric(10,2) stores 655362,
    // giving 10 and 2. numeric(5,-2) has low bits 2046, which is above 1023, so 2046 - 2048 = -2.
    // With no modifier on the column or its domain, the value is -5, which is negative, so
    // INFORMATION_SCHEMA's numbers are used.
    return "SELECT " + columns +
           ", CASE WHEN m.modifier >= 0 AND c.DATA_TYPE = 'numeric' THEN ((m.modifier >> 16) & 65535)::text "
           "ELSE c.NUMERIC_PRECISION::text END AS NUMERIC_PRECISION, "
           "CASE WHEN m.modifier >= 0 AND c.DATA_TYPE = 'numeric' THEN (CASE WHEN (m.modifier & 2047) > 1023 "
           "THEN (m.modifier & 2047) - 2048 ELSE m.modifier & 2047 END)::text ELSE c.NUMERIC_SCALE::text END AS NUMERIC_SCALE "
           "FROM INFORMATION_SCHEMA.COLUMNS c "
           "LEFT JOIN LATERAL (SELECT coalesce(nullif(a.atttypmod, -1), ty.typtypmod) - 4 AS modifier "
           "FROM pg_catalog.pg_namespace n JOIN pg_catalog.pg_class r ON r.relnamespace = n.oid "
           "JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid JOIN pg_catalog.pg_type ty ON ty.oid = a.atttypid "
           "WHERE n.nspname = c.TABLE_SCHEMA AND r.relname = c.TABLE_NAME AND a.attname = c.COLUMN_NAME) m ON true "
           "WHERE c.TABLE_SCHEMA=" + std::string(kSchemaCondition) +
           " and c.TABLE_NAME =:table_name ORDER BY c.ORDINAL_POSITION";
}

bool IsCharacterType(const std::string& type)
{
    // Only these types get a length appended through SizedTypeText.
    return type == "char" || type == "varchar" || type == "character varying";
}

}  // namespace

std::string TPostgresDBDictionary::NormalizeName(const std::string& name) const
{
    // A name already in lower case is returned as is. "Orders" is quoted, so PostgreSQL keeps its
    // capital instead of folding it.
    if (name == LowerCase(name))
        return name;
    return Helper().QuoteName(name);
}

std::vector<std::string> TPostgresDBDictionary::GetSchemaNames() const
{
    std::vector<std::string> names;
    ForEachRow("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA order by SCHEMA_NAME", {},
               [&](const TUniQuery& query) { names.push_back(Text(query, "SCHEMA_NAME")); });
    return names;
}

std::string TPostgresDBDictionary::GetDefaultSchema() const
{
    // Starts at "public" and is replaced only by a non-empty answer. A failing query is logged at
    // debug level and swallowed, so the fallback still holds.
    std::string schema = kPublicSchema;
    try {
        ForEachRow("select current_schema()", {}, [&](const TUniQuery& query) {
            const std::string current = Trim(query.AsString(0));
            if (!current.empty())
                schema = current;
        });
    } catch (const std::exception& error) {
        LogDebug("TPostgresDBDictionary.GetDefaultSchema: " + std::string(error.what()));
    }
    return schema;
}

std::vector<std::string> TPostgresDBDictionary::GetDatabaseNames() const
{
    std::vector<std::string> names;
    ForEachRow("SELECT datname FROM pg_database WHERE datistemplate = false order by datname", {},
               [&](const TUniQuery& query) { names.push_back(Text(query, "datname")); });
    return names;
}

TNameValueList TPostgresDBDictionary::GetFieldTypes(const std::string& schema, const std::string& table) const
{
    TNameValueList types;
    ForEachRow(ColumnsSql("c.COLUMN_NAME, c.DATA_TYPE, c.CHARACTER_MAXIMUM_LENGTH"),
               {{"schema_name", schema}, {"table_name", table}}, [&](const TUniQuery& query) {
                   const std::string type = LowerCase(Text(query, "DATA_TYPE"));
                   std::string text = type;
                   // Here the numeric check is an exact match on decimal or numeric, whereas
                   // GetTableInfo matches by substring.
                   if (IsNumericType(type))
                       text = ScaledTypeText(type, Text(query, "NUMERIC_PRECISION"), Text(query, "NUMERIC_SCALE"));
                   else if (IsCharacterType(type))
                       text = SizedTypeText(type, Text(query, "CHARACTER_MAXIMUM_LENGTH"));
                   types.SetValue(Text(query, "COLUMN_NAME"), text);
               });
    return types;
}

std::unique_ptr<TTableInfo> TPostgresDBDictionary::GetTableInfo(const std::string& schema,
                                                                const std::string& table) const
{
    LogInfo("TPostgresDBDictionary.GetTableInfo: " + schema + "." + table);
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    const TQueryParams params = {{"schema_name", schema}, {"table_name", table}};

    ForEachRow(ColumnsSql("c.COLUMN_NAME, c.DATA_TYPE, c.COLUMN_DEFAULT, c.IS_NULLABLE, c.CHARACTER_MAXIMUM_LENGTH"),
               params, [&](const TUniQuery& query) {
                   const std::string column = Text(query, "COLUMN_NAME");
                   const std::string type = LowerCase(Text(query, "DATA_TYPE"));
                   std::string text = type;
                   if (type.find("decimal") != std::string::npos || type.find("numeric") != std::string::npos)
                       text = ScaledTypeText(type, Text(query, "NUMERIC_PRECISION"), Text(query, "NUMERIC_SCALE"));
                   else if (IsCharacterType(type))
                       text = SizedTypeText(type, Text(query, "CHARACTER_MAXIMUM_LENGTH"));
                   info->FieldNames.push_back(column);
                   info->FieldTypes.SetValue(column, text);
                   // IS_NULLABLE "NO" is stored as a true entry; any other answer gives false.
                   info->FieldNotNull.SetValue(column, BoolEntryText(Text(query, "IS_NULLABLE") == "NO"));
                   // Every column starts as kNoIndex. The index rows below add entries keyed by
                   // index name, not by column name.
                   info->IndexKinds.SetValue(column, kNoIndex);
                   info->DefaultValues.SetValue(column, Text(query, "COLUMN_DEFAULT"));
               });

    // Index columns in key order, the primary key first; expression keys have no column.
    ForEachRow(std::string("select i.relname as index_name, a.attname as column_name, ix.indisunique, "
                           "ix.indisprimary from pg_index ix join pg_class t on t.oid = ix.indrelid "
                           "join pg_class i on i.oid = ix.indexrelid join pg_namespace n on n.oid = t.relnamespace "
                           "cross join lateral unnest(ix.indkey) with ordinality as k(attnum, position) "
                           "join pg_attribute a on a.attrelid = t.oid and a.attnum = k.attnum "
                           "where t.relkind in ('r', 'p') and t.relname = :table_name and n.nspname = ") +
                   kSchemaCondition + " order by ix.indisprimary desc, i.relname, k.position",
               params, [&](const TUniQuery& query) {
                   const std::string indexName = Text(query, "index_name");
                   const std::string column = Text(query, "column_name");
                   // Primary key rows only mark their column and never enter IndexColumns. Other
                   // rows arrive in key order, so index ix on (a, b) builds "a", then "a,b".
                   if (TextToBool(Text(query, "indisprimary"))) {
                       info->PrimaryKeys.SetValue(column, BoolEntryText(true));
                       return;
                   }
                   const std::string columns = info->IndexColumns.Value(indexName);
                   info->IndexColumns.SetValue(indexName, columns.empty() ? column : columns + "," + column);
                   info->IndexKinds.SetValue(indexName, TextToBool(Text(query, "indisunique")) ? kUniqueIndex
                                                                                               : kNonUniqueIndex);
               });
    return info;
}

}  // namespace corvantis
