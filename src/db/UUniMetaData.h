// The data-access metadata object: catalogue questions by kind and restrictions, answered as rows.
#pragma once

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvantis {

// Every question is one catalogue query with bound parameters; restriction values never become
// part of the SQL text. Restriction names are compared case-insensitively; an empty value
// restricts nothing. A value wholly enclosed in the provider's quotes ("Orders" on PostgreSQL,
// `Orders` on MySQL) is unquoted first (doubled quotes inside become one), so names passed through
// a dictionary's NormalizeName match. Names are matched exactly (case-sensitively) otherwise.
// TABLE_SCHEMA empty means current_schema() on PostgreSQL and DATABASE() on MySQL. TABLE_CATALOG
// is accepted and ignored (MySQL reports "def" there, never the database name).
//
// Kinds and their result columns (all text; "1"/"0" for flags):
//   "Tables"       restrictions TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE
//                  columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE
//                  PostgreSQL types "TABLE" (relkind r and p, partitions left out) and "VIEW"
//                  (relkind v and m). MySQL types as information_schema.TABLES reports them
//                  ("BASE TABLE", "VIEW", "SYSTEM VIEW"); the restriction "TABLE" is read as
//                  "BASE TABLE". Ordered by schema and name.
//   "Columns"      restrictions TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME
//                  columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, POSITION,
//                  DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, DEFAULT_VALUE,
//                  CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE,
//                  COLUMN_DEFAULT (the last four as information_schema.COLUMNS has them)
//                  DATA_TYPE is information_schema's data_type; ordered by ordinal position.
//   "Indexes"      restrictions TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME
//                  columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_CATALOG, INDEX_SCHEMA,
//                  INDEX_NAME, UNIQUE, PRIMARY
//                  The primary-key index comes first, the others follow by name.
//   "IndexColumns" restrictions TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME
//                  columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_CATALOG, INDEX_SCHEMA,
//                  INDEX_NAME, COLUMN_NAME, COLUMN_POSITION, SORT_ORDER ("ASC"/"DESC"), UNIQUE,
//                  PRIMARY
//                  Indexes in the order of "Indexes", columns in key order (1-based positions);
//                  PostgreSQL expression keys are left out.
// Another kind raises EDatabaseError "Unsupported metadata kind: X".
class TUniMetaData {
public:
    explicit TUniMetaData(TUniConnection* connection = nullptr) : m_query(connection) {}

    TUniConnection* Connection() const { return m_query.Connection(); }
    void SetConnection(TUniConnection* connection) { m_query.SetConnection(connection); }

    const std::string& MetaDataKind() const { return m_kind; }
    void SetMetaDataKind(std::string kind) { m_kind = std::move(kind); }
    void SetRestriction(std::string_view name, std::string value);
    std::string Restriction(std::string_view name) const;
    void ClearRestrictions() { m_restrictions.clear(); }

    // Builds and runs the catalogue query for the kind; errors raise EUniError / EDatabaseError.
    void Open();
    void Close() noexcept { m_query.Close(); }
    bool Active() const { return m_query.Active(); }
    bool Eof() const { return m_query.Eof(); }
    void Next() { m_query.Next(); }
    std::int64_t RecordCount() const { return m_query.RecordCount(); }
    int FieldCount() const { return m_query.FieldCount(); }
    TUniField Field(int index) const { return m_query.Field(index); }
    TUniField FieldByName(std::string_view name) const { return m_query.FieldByName(name); }
    // The query that carries the result (for code that reads queries generically).
    const TUniQuery& Query() const { return m_query; }

private:
    void BuildPostgres(const std::string& kind);
    void BuildMysql(const std::string& kind);

    TUniQuery m_query;
    std::string m_kind;
    std::vector<std::pair<std::string, std::string>> m_restrictions;
};

}  // namespace corvantis
