// Edits of a query's rows: which table and key a result can be edited through, and posting an
// edited value as an UPDATE of exactly that row.
#include "mainui/UUniQueryModel.h"

#include "db/UUniConnection.h"
#include "periphery/UBackgroundCall.h"

#include <QThread>

#include <algorithm>
#include <set>

namespace corvantis {

namespace {

// Wraps the name in the quote character and doubles any quote inside it, so a name written a"b
// with '"' comes out as "a""b".
std::string QuoteIdent(const std::string& name, char quote)
{
    std::string text(1, quote);
    for (char c : name) {
        text += c;
        if (c == quote)
            text += c;
    }
    return text + quote;
}

// The names of one catalogue query's first column.
std::vector<std::string> Names(TUniConnection& connection, const std::string& sql,
                               const std::vector<std::pair<const char*, std::string>>& params)
{
    // Binds each parameter by name as a string, opens the query and collects column 0 of every row
    // until Eof; a query with no rows gives an empty vector.
    TUniQuery query(&connection);
    query.SetSQL(sql);
    for (const auto& [name, value] : params)
        query.ParamByName(name).SetAsString(value);
    query.Open();
    std::vector<std::string> names;
    for (; !query.Eof(); query.Next())
        names.push_back(query.AsString(0));
    return names;
}

// A table that is not found leaves every member empty, and FindEditTarget then turns that into a
// read-only note.
struct TTableKey {
    std::string quotedTable;
    std::vector<std::string> columns;   // every column of the table
    std::vector<std::string> key;       // the primary key's columns
};

// Only an ordinary or partitioned table (relkind 'r' or 'p') is found; for a view or any other oid
// the name query returns nothing and the empty TTableKey comes back.
TTableKey PgTableKey(TUniConnection& connection, unsigned tableOid)
{
    const std::string oid = std::to_string(tableOid);
    TTableKey table;
    const auto name = Names(connection,
                            "select quote_ident(n.nspname) || '.' || quote_ident(c.relname) from pg_class c "
                            "join pg_namespace n on n.oid = c.relnamespace where c.oid = cast(:oid as oid) and c.relkind in ('r', 'p')",
                            {{"oid", oid}});
    if (name.empty())
        return table;
    table.quotedTable = name.front();
    table.columns = Names(connection,
                          "select attname from pg_attribute where attrelid = cast(:oid as oid) and attnum > 0 and not attisdropped",
                          {{"oid", oid}});
    // The key comes from the table's primary-key index; its column order only sets the numbering
    // of the :k parameters, which UpdateSql and setData both take from m_keyColumns.
    table.key = Names(connection,
                      "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
                      "and a.attnum = any(i.indkey) where i.indrelid = cast(:oid as oid) and i.indisprimary",
                      {{"oid", oid}});
    return table;
}

// The table is found by its bare name in the connection's current database(); no columns means no
// such table, and the backtick-quoted name is set only once it exists.
TTableKey MyTableKey(TUniConnection& connection, const std::string& tableName)
{
    TTableKey table;
    table.columns = Names(connection,
                          "select column_name from information_schema.columns where table_schema = database() "
                          "and table_name = :t",
                          {{"t", tableName}});
    if (table.columns.empty())
        return table;
    table.quotedTable = QuoteIdent(tableName, '`');
    // MySQL names every primary-key constraint 'PRIMARY', so this lists the key's columns.
    table.key = Names(connection,
                      "select column_name from information_schema.key_column_usage where table_schema = database() "
                      "and table_name = :t and constraint_name = 'PRIMARY'",
                      {{"t", tableName}});
    return table;
}

}  // namespace

// Runs on the worker at open and expects at least one column; the checks go in order (one table,
// every column a real table column named once, a primary key, every key column in the result), and
// the first failure sets readOnlyNote and leaves editTable empty, so IsEditable stays false.
void TUniQueryModel::FindEditTarget(TUniQuery& query, TBlock& block)
{
    const auto& columns = block.columns;
    TUniConnection& connection = *query.Connection();
    const bool pg = connection.IsPostgreSQL();
    // A column with table oid 0 or an empty orgTable never matches, so one such column makes the
    // whole result read-only.
    const auto sameTable = [&](const TUniColumnInfo& c) {
        return pg ? c.pgTableOid != 0 && c.pgTableOid == columns.front().pgTableOid
                  : !c.orgTable.empty() && c.orgTable == columns.front().orgTable;
    };
    if (!std::all_of(columns.begin(), columns.end(), sameTable)) {
        block.readOnlyNote = "Read-only: the columns do not all come from one table.";
        return;
    }
    const TTableKey table = pg ? PgTableKey(connection, columns.front().pgTableOid)
                               : MyTableKey(connection, columns.front().orgTable);
    // An alias that is not a table column fails the find, and "select id, id from t" fails the
    // second insert.
    std::set<std::string> names;
    for (const TUniColumnInfo& c : columns) {
        const bool known = std::find(table.columns.begin(), table.columns.end(), c.name) != table.columns.end();
        if (!known || !names.insert(c.name).second) {
            block.readOnlyNote = "Read-only: a column is renamed or shown twice.";
            return;
        }
    }
    if (table.key.empty()) {
        block.readOnlyNote = "Read-only: the table has no primary key, so an edit could change other rows as well.";
        return;
    }
    // Maps each key column to its position in the result: key (id) over columns (name, id) gives
    // keyColumns {1}.
    std::vector<int> keyColumns;
    for (const std::string& key : table.key) {
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const TUniColumnInfo& c) { return c.name == key; });
        if (found == columns.end()) {
            block.readOnlyNote = "Read-only: the result does not hold the whole primary key of its table.";
            return;
        }
        keyColumns.push_back(static_cast<int>(found - columns.begin()));
    }
    block.editTable = table.quotedTable;
    block.keyColumns = std::move(keyColumns);
}

// Example: column name, key id, PostgreSQL gives update <m_editTable> set "name" = :v where "id" =
// :k0; m_editTable is already quoted by the catalogue lookup.
std::string TUniQueryModel::UpdateSql(int column) const
{
    const char quote = m_query->Connection()->IsMySQL() ? '`' : '"';
    std::string sql = "update " + m_editTable + " set " + QuoteIdent(Column(column).name, quote) + " = :v where ";
    for (std::size_t i = 0; i < m_keyColumns.size(); ++i) {
        if (i > 0)
            sql += " and ";
        sql += QuoteIdent(Column(m_keyColumns[i]).name, quote) + " = :k" + std::to_string(i);
    }
    return sql;
}

// Called on the worker; for PostgreSQL the sibling session is made on the first edit and kept in
// m_editSession for every later one.
TUniConnection& TUniQueryModel::EditConnection()
{
    TUniConnection& reading = *m_query->Connection();
    // MySQL streams on a private connection, so the window's own one is free for the update.
    if (reading.IsMySQL())
        return reading;
    if (!m_editSession)
        m_editSession = std::make_unique<TUniConnection>(ConnectSibling(reading));
    return *m_editSession;
}

// All values are bound as strings, and :k<i> is filled from keys[i] in the same order UpdateSql
// numbered them.
void TUniQueryModel::PostEdit(TUniConnection& connection, const std::string& sql, const std::string& value,
                              const std::vector<std::string>& keys)
{
    TUniQuery update(&connection);
    update.SetSQL(sql);
    update.ParamByName("v").SetAsString(value);
    for (std::size_t i = 0; i < keys.size(); ++i)
        update.ParamByName("k" + std::to_string(i)).SetAsString(keys[i]);
    // MySQL counts only rows whose value really changed, so no row there is no proof of a lost row.
    if (update.Execute() == 0 && connection.IsPostgreSQL())
        throw EDatabaseError("The row was not changed: it is no longer in the table.");
}

// Refuses while any worker runs, so an edit never overlaps a fetch or another post on the model.
bool TUniQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || m_worker)
        return false;
    const auto row = static_cast<std::size_t>(index.row());
    std::vector<std::string> keys;
    // A NULL key value refuses the edit, since "= :k" can never match NULL in SQL.
    for (int key : m_keyColumns) {
        const auto& keyValue = m_rows[row][static_cast<std::size_t>(key)];
        if (!keyValue)
            return false;
        keys.push_back(*keyValue);
    }
    const std::string text = value.toString().toStdString();
    // An unchanged value counts as done without a round trip; a NULL cell never equals text, even
    // "", so editing it posts.
    if (m_rows[row][static_cast<std::size_t>(index.column())] == text)
        return true;
    const std::string sql = UpdateSql(index.column());
    // A persistent index follows the row and turns invalid if the rows are reset before the post
    // ends.
    const QPersistentModelIndex cell(index);
    m_worker = RunInBackground(
        this, [this, sql, text, keys] { PostEdit(EditConnection(), sql, text, keys); },
        [this, cell, text, generation = m_generation](const QString& error) {
            // Posted all the same when the result was opened again meanwhile: only its row is gone.
            const bool current = generation == m_generation;
            // Only work of the current generation clears m_worker; after Close or Open the pointer
            // may belong to newer work.
            if (current)
                m_worker = nullptr;
            // The cell takes the new text only when the error is empty; on failure it keeps its
            // old value.
            if (current && error.isEmpty() && cell.isValid()) {
                m_rows[static_cast<std::size_t>(cell.row())][static_cast<std::size_t>(cell.column())] = text;
                emit dataChanged(cell, cell);
            }
            emit posted(error);
        });
    return true;
}

}  // namespace corvantis
