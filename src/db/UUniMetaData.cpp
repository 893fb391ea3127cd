/*
 * TUniMetaData fills its query m_query with catalogue SQL for one of four kinds (tables, columns,
 * indexes and index columns), written once for PostgreSQL and once for MySQL information_schema.
 * Callers store restrictions by name; Open picks the SQL for the connection's server, then copies
 * the restrictions into the :schema, :table, :column, :index and :type parameters. An empty
 * restriction means no filter, and an empty schema means the current schema or database. Aliases
 * give the result columns matching names on both servers.
 */
#include "db/UUniMetaData.h"

#include "base/UStrUtils.h"

namespace corvantis {

namespace {

// --- PostgreSQL catalogue ---

constexpr const char* kPgSchema = "n.nspname = coalesce(nullif(:schema, ''), current_schema())";

// Tables and partitioned tables are reported as TABLE; views and materialized views are reported
// as VIEW, and partitions are left out. :type is compared with this derived value, so only TABLE
// or VIEW can match.
constexpr const char* kPgTables =
    "select current_database() as \"TABLE_CATALOG\", n.nspname as \"TABLE_SCHEMA\", c.relname as \"TABLE_NAME\",\n"
    "  case when c.relkind in ('r', 'p') then 'TABLE' else 'VIEW' end as \"TABLE_TYPE\"\n"
    "from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace\n"
    "where c.relkind in ('r', 'p', 'v', 'm') and not c.relispartition\n"
    "  and n.nspname = coalesce(nullif(:schema, ''), current_schema())\n"
    "  and (:table = '' or c.relname = :table)\n"
    "  and (:type = '' or (case when c.relkind in ('r', 'p') then 'TABLE' else 'VIEW' end) = :type)\n"
    "order by n.nspname, c.relname";

// The length, precision, scale, nullability and default appear twice, under both sets of column
// names.
constexpr const char* kPgColumns =
    "select table_catalog as \"TABLE_CATALOG\", table_schema as \"TABLE_SCHEMA\", table_name as \"TABLE_NAME\",\n"
    "  column_name as \"COLUMN_NAME\", ordinal_position as \"POSITION\", data_type as \"DATA_TYPE\",\n"
    "  character_maximum_length as \"DATA_LENGTH\", numeric_precision as \"DATA_PRECISION\",\n"
    "  numeric_scale as \"DATA_SCALE\", case when is_nullable = 'YES' then 1 else 0 end as \"NULLABLE\",\n"
    "  column_default as \"DEFAULT_VALUE\", character_maximum_length as \"CHARACTER_MAXIMUM_LENGTH\",\n"
    "  numeric_precision as \"NUMERIC_PRECISION\", numeric_scale as \"NUMERIC_SCALE\",\n"
    "  is_nullable as \"IS_NULLABLE\", column_default as \"COLUMN_DEFAULT\"\n"
    "from information_schema.columns\n"
    "where table_schema = coalesce(nullif(:schema, ''), current_schema())\n"
    "  and (:table = '' or table_name = :table) and (:column = '' or column_name = :column)\n"
    "order by table_schema, table_name, ordinal_position";

// Joins each index to its table, to its own relation and to the table's schema; both index queries
// share it.
constexpr const char* kPgIndexFrom =
    "from pg_catalog.pg_index ix\n"
    "  join pg_catalog.pg_class t on t.oid = ix.indrelid\n"
    "  join pg_catalog.pg_class i on i.oid = ix.indexrelid\n"
    "  join pg_catalog.pg_namespace n on n.oid = t.relnamespace\n";

// Ends with a comma, so it must be followed by more select columns.
constexpr const char* kPgIndexHead =
    "select current_database() as \"TABLE_CATALOG\", n.nspname as \"TABLE_SCHEMA\", t.relname as \"TABLE_NAME\",\n"
    "  current_database() as \"INDEX_CATALOG\", n.nspname as \"INDEX_SCHEMA\", i.relname as \"INDEX_NAME\",\n";

// Begins with "and", so it must follow a where clause.
constexpr const char* kPgIndexWhere =
    "  and (:table = '' or t.relname = :table) and (:index = '' or i.relname = :index)\n";

// Has no trailing comma, so it must be the last select item, right before the from clause.
constexpr const char* kPgIndexFlags =
    "  case when ix.indisunique then 1 else 0 end as \"UNIQUE\",\n"
    "  case when ix.indisprimary then 1 else 0 end as \"PRIMARY\"\n";

// --- MySQL information_schema: names compared exactly, as the server treats table names. ---

constexpr const char* kMyTables =
    "select TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE from information_schema.TABLES\n"
    "where TABLE_SCHEMA = coalesce(nullif(:schema, ''), database())\n"
    "  and (:table = '' or (TABLE_NAME = :table and cast(TABLE_NAME as binary) = cast(:table as binary)))\n"
    "  and (:type = '' or TABLE_TYPE = :type)\n"
    "order by TABLE_SCHEMA, cast(TABLE_NAME as binary)";

// Casting to binary makes name matches and ordering exact to the byte, so names differing only in
// case are told apart.
constexpr const char* kMyColumns =
    "select TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION as POSITION, DATA_TYPE,\n"
    "  CHARACTER_MAXIMUM_LENGTH as DATA_LENGTH, NUMERIC_PRECISION as DATA_PRECISION,\n"
    "  NUMERIC_SCALE as DATA_SCALE, case when IS_NULLABLE = 'YES' then 1 else 0 end as NULLABLE,\n"
    "  COLUMN_DEFAULT as DEFAULT_VALUE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE,\n"
    "  IS_NULLABLE, COLUMN_DEFAULT\n"
    "from information_schema.COLUMNS\n"
    "where TABLE_SCHEMA = coalesce(nullif(:schema, ''), database())\n"
    "  and (:table = '' or (TABLE_NAME = :table and cast(TABLE_NAME as binary) = cast(:table as binary)))\n"
    "  and (:column = '' or cast(COLUMN_NAME as binary) = cast(:column as binary))\n"
    "order by TABLE_SCHEMA, cast(TABLE_NAME as binary), ORDINAL_POSITION";

// Starts with the from clause, so it follows the select list directly.
constexpr const char* kMyIndexWhere =
    "from information_schema.STATISTICS\n"
    "where TABLE_SCHEMA = coalesce(nullif(:schema, ''), database())\n"
    "  and (:table = '' or (TABLE_NAME = :table and cast(TABLE_NAME as binary) = cast(:table as binary)))\n"
    "  and (:index = '' or cast(INDEX_NAME as binary) = cast(:index as binary))\n";

// MySQL names a primary key index PRIMARY. UNIQUE and PRIMARY are reserved words, so the aliases
// are backquoted.
constexpr const char* kMyIndexHead =
    "TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_CATALOG as INDEX_CATALOG, INDEX_SCHEMA, INDEX_NAME,\n"
    "  case when NON_UNIQUE = 0 then 1 else 0 end as `UNIQUE`,\n"
    "  case when INDEX_NAME = 'PRIMARY' then 1 else 0 end as `PRIMARY`";

// A name wholly enclosed in the provider's quotes loses them; doubled quotes inside become one.
std::string Unquote(const std::string& value, char quote)
{
    // With '"', the value "my""tab" becomes my"tab. A value shorter than two characters, or not
    // quoted at both ends, is returned unchanged.
    if (value.size() < 2 || value.front() != quote || value.back() != quote)
        return value;
    std::string inner = value.substr(1, value.size() - 2);
    return ReplaceAll(inner, std::string(2, quote), std::string(1, quote));
}

}  // namespace

// Keys are matched ignoring case, so table_name replaces an earlier TABLE_NAME instead of adding a
// second entry.
void TUniMetaData::SetRestriction(std::string_view name, std::string value)
{
    for (auto& [key, current] : m_restrictions)
        if (EqualsIgnoreCase(key, name)) {
            current = std::move(value);
            return;
        }
    m_restrictions.emplace_back(std::string(name), std::move(value));
}

std::string TUniMetaData::Restriction(std::string_view name) const
{
    for (const auto& [key, value] : m_restrictions)
        if (EqualsIgnoreCase(key, name))
            return value;
    // A restriction never set reads as empty, which the queries treat as no filter.
    return {};
}

void TUniMetaData::BuildPostgres(const std::string& kind)
{
    // Open has already lowercased and checked kind, so only indexcolumns reaches the last branch.
    if (kind == "tables") {
        m_query.SetSQL(kPgTables);
    } else if (kind == "columns") {
        m_query.SetSQL(kPgColumns);
    } else if (kind == "indexes") {
        // Within each table, the primary key comes first because of indisprimary desc.
        m_query.SetSQL(std::string(kPgIndexHead) + kPgIndexFlags + kPgIndexFrom + "where " + kPgSchema + "\n" +
                       kPgIndexWhere + "order by n.nspname, t.relname, ix.indisprimary desc, i.relname");
    } else {
        // unnest with ordinality gives each key column its 1-based position k.ord. indoption is
        // zero-based, hence k.ord - 1, and its bit 1 marks DESC. k.ord <= indnkeyatts drops
        // INCLUDE columns. Expression entries have attnum 0, which matches no pg_attribute row, so
        // the join drops them.
        m_query.SetSQL(std::string(kPgIndexHead) +
                       "  a.attname as \"COLUMN_NAME\", k.ord as \"COLUMN_POSITION\",\n"
                       "  case when (ix.indoption[k.ord - 1] & 1) = 1 then 'DESC' else 'ASC' end as \"SORT_ORDER\",\n" +
                       kPgIndexFlags + kPgIndexFrom +
                       "  cross join lateral unnest(ix.indkey::int2[]) with ordinality as k(attnum, ord)\n"
                       "  join pg_catalog.pg_attribute a on a.attrelid = t.oid and a.attnum = k.attnum\n"
                       "where " + kPgSchema + " and k.ord <= ix.indnkeyatts\n" + kPgIndexWhere +
                       "order by n.nspname, t.relname, ix.indisprimary desc, i.relname, k.ord");
    }
}

void TUniMetaData::BuildMysql(const std::string& kind)
{
    if (kind == "tables") {
        m_query.SetSQL(kMyTables);
    } else if (kind == "columns") {
        m_query.SetSQL(kMyColumns);
    } else if (kind == "indexes") {
        // STATISTICS has one row per index column, so distinct over the index-level columns leaves
        // one row per index.
        m_query.SetSQL(std::string("select distinct ") + kMyIndexHead + "\n" + kMyIndexWhere +
                       "order by TABLE_SCHEMA, cast(TABLE_NAME as binary), `PRIMARY` desc, cast(INDEX_NAME as binary)");
    } else {
        // SEQ_IN_INDEX is the 1-based column position; a COLLATION of D is reported as DESC and
        // any other value as ASC.
        m_query.SetSQL(std::string("select ") + kMyIndexHead +
                       ",\n  COLUMN_NAME, SEQ_IN_INDEX as COLUMN_POSITION,\n"
                       "  case when COLLATION = 'D' then 'DESC' else 'ASC' end as SORT_ORDER\n" +
                       kMyIndexWhere + "order by TABLE_SCHEMA, cast(TABLE_NAME as binary), `PRIMARY` desc, cast(INDEX_NAME as binary), SEQ_IN_INDEX");
    }
}

void TUniMetaData::Open()
{
    TUniConnection* connection = m_query.Connection();
    if (connection == nullptr)
        throw EDatabaseError("Metadata object has no connection");
    // Matching ignores case, so "Tables" is accepted; the error message keeps the caller's
    // spelling.
    const std::string kind = LowerCase(m_kind);
    if (kind != "tables" && kind != "columns" && kind != "indexes" && kind != "indexcolumns")
        throw EDatabaseError("Unsupported metadata kind: " + m_kind);
    const bool postgres = connection->IsPostgreSQL();
    const char quote = postgres ? '"' : '`';
    m_query.Close();
    m_query.SetUniDirectional(false);
    m_query.SetParamCheck(true);
    if (postgres)
        BuildPostgres(kind);
    else
        BuildMysql(kind);
    // The PostgreSQL queries use TABLE and MySQL uses BASE TABLE, so either spelling works on both
    // servers: " base table " becomes TABLE on PostgreSQL.
    std::string type = UpperCase(Trim(Restriction("TABLE_TYPE")));
    if (postgres && type == "BASE TABLE")
        type = "TABLE";
    if (!postgres && type == "TABLE")
        type = "BASE TABLE";
    // Names lose the server's own quotes; the type needs no unquoting.
    const std::pair<const char*, std::string> values[] = {
        {"schema", Unquote(Restriction("TABLE_SCHEMA"), quote)},
        {"table", Unquote(Restriction("TABLE_NAME"), quote)},
        {"column", Unquote(Restriction("COLUMN_NAME"), quote)},
        {"index", Unquote(Restriction("INDEX_NAME"), quote)},
        {"type", type}};
    // Only parameters the chosen SQL has are set: the tables query has no :column and the columns
    // query has no :type, so those restrictions are ignored there.
    for (const auto& [name, value] : values)
        if (TUniParam* param = m_query.FindParam(name))
            param->SetAsString(value);
    m_query.Open();
}

}  // namespace corvantis
