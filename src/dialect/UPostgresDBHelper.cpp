/*
 * Supplies PostgreSQL's quoting, type names, boolean binding and test query. It classifies
 * failures by the SQLSTATE that an EUniError carries. BuildUpsert emits one statement: a CTE
 * updates or looks up the row with the key, and an INSERT runs only when the CTE returned nothing.
 * RowKeyColumns asks pg_index for the table's best row key and splits the answer on a separator
 * character.
 */
#include "dialect/UPostgresDBHelper.h"

#include "base/UErrors.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <algorithm>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPostgresDBHelper, TPostgresDBHelper);

// Delegates to QuoteNameWith using the double quote.
std::string TPostgresDBHelper::QuoteName(const std::string& name) const { return QuoteNameWith(name, '"'); }

// Writes go through the write strategies' own statements; no explicit transaction is opened.
bool TPostgresDBHelper::UsesTransactions() const { return false; }

namespace {

std::string SqlStateOf(const std::exception& error)
{
    const auto* uniError = dynamic_cast<const EUniError*>(&error);
    // An error that is not an EUniError has no state; it then matches none of the codes, and only
    // the base check can report a lost connection.
    return uniError ? uniError->SqlState() : std::string();
}

}  // namespace

// Class 08 is the connection's own failure; 57P01-57P03 end the session from the server's side
// (pg_terminate_backend, shutdown, restart).
bool TPostgresDBHelper::IsConnectionLost(const std::exception& error, const TUniConnection& connection) const
{
    const std::string state = SqlStateOf(error);
    // Any state starting with 08, such as 08006, counts as a lost connection.
    return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03" ||
           TDBHelper::IsConnectionLost(error, connection);
}

// Deadlock and serialization failures undo the transaction.
bool TPostgresDBHelper::IsTransactionRolledBack(const std::exception& error) const
{
    const std::string state = SqlStateOf(error);
    return state == "40P01" || state == "40001";
}

std::string TPostgresDBHelper::BuildUpsert(const std::string& schema, const std::string& table,
                                           const std::vector<std::string>& valueExpressions,
                                           const std::vector<std::string>& fieldNames,
                                           const std::string& keyField) const
{
    // BuildUpsertParts runs before the key is checked.
    const TUpsertParts parts = BuildUpsertParts(valueExpressions, fieldNames, keyField);
    const auto key = std::find(fieldNames.begin(), fieldNames.end(), keyField);
    if (key == fieldNames.end())
        throw EConvertError(ClassName() + ".BuildUpsert Error: key field " + keyField + " is not one of the fields");
    const std::string fullName = FullTableName(schema, table);
    // The key's value is the expression at the key's position in fieldNames. With fields id and
    // name, values :id and :name, and key id, this gives "id"=:id.
    const std::string keyCondition =
        QuoteName(keyField) + "=" + valueExpressions[static_cast<std::size_t>(key - fieldNames.begin())];
    // With the key as the only column there is nothing to update: the existing row is only
    // looked up, so the insert still runs for new keys alone.
    const std::string existing =
        parts.assignmentList.empty()
            ? "SELECT * FROM " + fullName + " WHERE " + keyCondition
            : "UPDATE " + fullName + " SET " + parts.assignmentList + " WHERE " + keyCondition + " RETURNING *";
    // For that example the result reads: WITH upsert AS (UPDATE t SET ... WHERE "id"=:id RETURNING
    // *) INSERT INTO t (...) SELECT ... WHERE NOT EXISTS (SELECT * FROM upsert). A new row is
    // inserted only when the CTE returned no row.
    return "WITH upsert AS (" + existing + ")" + std::string(kCrLf) + "INSERT INTO " + fullName + " (" +
           parts.columnList + ") SELECT " + parts.valueList + " WHERE NOT EXISTS (SELECT * FROM upsert)";
}

bool TPostgresDBHelper::HasStringToDateFunction() const { return true; }

std::string TPostgresDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const { return "to_timestamp"; }

std::string TPostgresDBHelper::GetTestQuery() const { return "select now()"; }

std::string TPostgresDBHelper::AddLimit(const std::string& sqlText, long long n) const
{
    return sqlText + " limit " + std::to_string(n);
}

std::string TPostgresDBHelper::GetBlobTypeName() const { return "BYTEA"; }

std::string TPostgresDBHelper::GetClobTypeName() const { return "TEXT"; }

void TPostgresDBHelper::BindBoolean(TUniParam& param, bool value) const
{
    // The boolean is bound as the text 'true' or 'false' rather than as a boolean parameter.
    param.SetAsString(value ? "true" : "false");
}

std::vector<std::string> TPostgresDBHelper::RowKeyColumns(TUniConnection& connection, const std::string& schema,
                                                          const std::string& table) const
{
    TUniQuery query(&connection);
    // to_regclass yields NULL for an unknown table, and the join then returns no rows. Only unique
    // indexes without a predicate or expressions are kept, and c.o <= indnkeyatts drops INCLUDE
    // columns. bool_and keeps indexes whose columns are all NOT NULL. The order then picks the
    // primary key first, else the index with the fewest key columns, with ties broken by index
    // oid. Names are joined with chr(1).
    query.SetSQL("with t as (select to_regclass(:name) as oid), "
                 "k as (select i.indexrelid, i.indisprimary, i.indnkeyatts, a.attname, a.attnotnull, c.o "
                 "  from pg_index i join t on i.indrelid = t.oid "
                 "  cross join lateral unnest(i.indkey::int2[]) with ordinality c(n, o) "
                 "  join pg_attribute a on a.attrelid = t.oid and a.attnum = c.n "
                 "  where i.indisunique and i.indpred is null and i.indexprs is null and c.o <= i.indnkeyatts) "
                 "select string_agg(attname, chr(1) order by o) from k "
                 "group by indexrelid, indisprimary, indnkeyatts having bool_and(attnotnull) "
                 "order by indisprimary desc, indnkeyatts, indexrelid limit 1");
    query.ParamByName("name").SetAsString(FullTableName(schema, table));
    query.Open();
    std::vector<std::string> columns;
    // No table, or no qualifying key, gives no row and so an empty list.
    if (query.Eof())
        return columns;
    const std::string text = query.AsString(0);
    std::size_t start = 0;
    // Splits on \x01: "id\x01tenant" gives id and tenant. A single name gives one element, because
    // end becomes text.size() and start then passes it, ending the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\x01', start), text.size());
        columns.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return columns;
}

}  // namespace corvantis
