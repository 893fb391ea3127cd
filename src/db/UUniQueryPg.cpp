// PostgreSQL half of the data-access query: PQexecParams for whole results, a cursor for streaming.
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UPgTypeTable.h"
#include "db/UUniConnectionImpl.h"
#include "db/UUniQueryImpl.h"
#include "db/UUniSqlLexer.h"

#include <cstdlib>

namespace corvantis {

namespace {

// Parameter values in the order of $1..$n, n being the number of distinct names.
struct TPgStatement {
    // The query text with each named marker replaced by $k, or the text unchanged when parameter
    // checking is off or there are no parameters.
    std::string sql;
    // One entry per query parameter, in the query's parameter order; a null pointer is how libpq
    // receives SQL NULL.
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Without parameter checking or parameters, the SQL goes out unchanged with no values. Otherwise
// the text is rebuilt around the markers, each name becoming $k+1, k being the index of the
// parameter whose name equals it ignoring case: "select :a, :b, :a" with parameters a and b
// becomes "select $1, $2, $1", so a name used twice binds one value.
TPgStatement BuildPgStatement(TUniQuery& query)
{
    TPgStatement statement;
    if (!query.ParamCheck() || query.ParamCount() == 0) {
        statement.sql = query.SQL();
        return statement;
    }
    const auto parsed = ParseParamMarkers(query.SQL(), TProviderKind::PostgreSQL);
    auto& params = query.Params();
    for (std::size_t i = 0; i < parsed.names.size(); ++i) {
        statement.sql += parsed.texts[i];
        for (std::size_t k = 0; k < params.size(); ++k)
            if (EqualsIgnoreCase(params[k].Name(), parsed.names[i]))
                statement.sql += "$" + std::to_string(k + 1);
    }
    // texts holds one piece more than names: the text after the last marker.
    statement.sql += parsed.texts.back();
    for (const auto& param : params) {
        statement.values.push_back(param.IsNull() ? nullptr : param.Value().c_str());
        statement.lengths.push_back(static_cast<int>(param.Value().size()));
        // Bytes parameters go as binary (format 1); libpq reads lengths only for binary values.
        statement.formats.push_back(param.Kind() == TUniParam::TKind::Bytes ? 1 : 0);
    }
    return statement;
}

// Sends sql, either statement.sql itself or a wrapper around it such as DECLARE, with the
// statement's parameter arrays, so a wrapper binds the same $n values.
PgResultPtr Exec(TUniConnection& connection, const TPgStatement& statement, const std::string& sql)
{
    return connection.Impl().PgExec(sql, static_cast<int>(statement.values.size()), statement.values.data(),
                                    statement.lengths.data(), statement.formats.data());
}

// Statements a cursor can carry: DECLARE takes SELECT and VALUES (WITH and TABLE are forms of them).
bool IsCursorStatement(const std::string& sql)
{
    const std::string keyword = FirstSqlKeyword(sql);
    return keyword == "select" || keyword == "with" || keyword == "values" || keyword == "table";
}

// The statement without the ";" and blanks that may end it, so it can be wrapped.
std::string StatementBody(const std::string& sql)
{
    // Walks back over trailing blanks, control bytes and semicolons: "select 1;\n" gives "select
    // 1", which can then sit inside DECLARE ... FOR or a count subquery.
    std::size_t end = sql.size();
    while (end > 0 && (static_cast<unsigned char>(sql[end - 1]) <= ' ' || sql[end - 1] == ';'))
        --end;
    return sql.substr(0, end);
}

TValueForm PgValueForm(unsigned baseOid, TFieldType type, bool sqlAscii)
{
    switch (baseOid) {
    case pg_oid::kBool: return TValueForm::PgBool;
    case pg_oid::kBytea: return TValueForm::PgBytea;
    case pg_oid::kTimestamp: return TValueForm::Timestamp;
    case pg_oid::kTimestampTz: return TValueForm::TimestampTz;
    case pg_oid::kTime: return TValueForm::Time;
    default: break;
    }
    const bool text = type == TFieldType::ftWideString || type == TFieldType::ftWideMemo ||
                      type == TFieldType::ftFixedWideChar || type == TFieldType::ftString;
    return sqlAscii && text ? TValueForm::CheckUtf8 : TValueForm::AsSent;
}

// Rebuilds columns and forms from the current result, one entry each per result field at the same
// index, so a column's value form is found by its position.
void DescribeColumns(TUniConnection& connection, TUniQuery::TImpl& impl)
{
    PGresult* result = impl.pgResult.get();
    auto& conn = connection.Impl();
    const int count = PQnfields(result);
    impl.columns.clear();
    impl.forms.clear();
    for (int i = 0; i < count; ++i) {
        TUniColumnInfo info;
        info.name = PQfname(result, i);
        info.pgTableOid = PQftable(result, i);
        unsigned baseOid = 0;
        int baseTypmod = -1;
        // PgColumnType maps the reported type and modifier and writes the base OID and modifier
        // through its last two arguments; those, not PQftype, drive sizes and value forms.
        info.type = conn.PgColumnType(PQftype(result, i), PQfmod(result, i), baseOid, baseTypmod);
        info.pgTypeOid = baseOid;
        info.pgTypeMod = baseTypmod;
        const auto dims = PgTypeDims(baseOid, baseTypmod);
        info.size = dims.size;
        info.precision = dims.precision;
        info.scale = dims.scale;
        impl.forms.push_back(PgValueForm(baseOid, info.type, conn.sqlAscii));
        impl.columns.push_back(std::move(info));
    }
}

// The next block of the cursor: the one sent ahead when there is one. FetchAhead then asks for the
// block after it, so that the server produces it while the caller works through this one.
void FetchBlock(TUniQuery& query, TUniQuery::TImpl& impl)
{
    auto& conn = query.Connection()->Impl();
    impl.pgResult.reset();
    if (impl.fetchSent) {
        impl.fetchSent = false;
        impl.pgResult = conn.TakePgFetch(impl.cursorName);
    } else {
        impl.pgResult = conn.PgExec("FETCH " + std::to_string(query.FetchRows()) + " FROM " + impl.cursorName);
    }
    impl.pgRow = 0;
    const int rows = PQntuples(impl.pgResult.get());
    // A short block ends the cursor: with FetchRows 100, a block of 37 rows means no further
    // FETCH; a full block of 100 leaves it open, and if nothing follows, the next FETCH returns 0
    // rows and sets eof.
    impl.cursorDone = rows < query.FetchRows();
    impl.eof = rows == 0;
}

void FetchAhead(TUniQuery& query, TUniQuery::TImpl& impl)
{
    // At most one FETCH is outstanding per cursor; none is sent for whole results or after a short
    // block.
    if (!impl.cursorOpen || impl.cursorDone || impl.fetchSent)
        return;
    query.Connection()->Impl().SendPgFetch(impl.cursorName, query.FetchRows());
    impl.fetchSent = true;
}

void OpenCursor(TUniQuery& query, TUniQuery::TImpl& impl, const TPgStatement& statement)
{
    TUniConnection& connection = *query.Connection();
    auto& conn = connection.Impl();
    // PostgreSQL accepts a cursor without WITH HOLD only inside a transaction block, so one is
    // begun when the caller has none; REPEATABLE READ gives the count query and the cursor one
    // snapshot.
    impl.ownTransaction = !connection.InTransaction();
    if (impl.ownTransaction)
        conn.PgExec(std::string("BEGIN ISOLATION LEVEL REPEATABLE READ") + (query.ReadOnly() ? " READ ONLY" : ""));
    try {
        const std::string body = StatementBody(statement.sql);
        if (query.QueryRecCount()) {
            const auto count = Exec(connection, statement, "select count(*) from (" + body + "\n) a");
            impl.recordCount = std::strtoll(PQgetvalue(count.get(), 0, 0), nullptr, 10);
        }
        impl.cursorName = "corvantis_cursor_" + std::to_string(++conn.nextCursor);
        Exec(connection, statement, "DECLARE " + impl.cursorName + " NO SCROLL CURSOR FOR " + body);
        impl.cursorOpen = true;
        FetchBlock(query, impl);
    } catch (...) {
        if (impl.ownTransaction)
            PQclear(PQexec(conn.pg.get(), "ROLLBACK"));
        impl.cursorOpen = false;
        impl.ownTransaction = false;
        throw;
    }
}

}  // namespace

void PgOpen(TUniQuery& query, TUniQuery::TImpl& impl)
{
    const auto statement = BuildPgStatement(query);
    bool streamed = query.UniDirectional() && IsCursorStatement(statement.sql);
    if (streamed) {
        const bool callersTransaction = query.Connection()->InTransaction();
        try {
            OpenCursor(query, impl, statement);
        } catch (const EUniError& error) {
            // A WITH that changes data cannot be a cursor (feature not supported); nothing has run
            // yet, so outside a caller's transaction it is read whole instead.
            constexpr const char* kFeatureNotSupported = "0A000";
            if (callersTransaction || error.SqlState() != kFeatureNotSupported)
                throw;
            impl.recordCount = -1;
            streamed = false;
        }
    }
    if (!streamed) {
        impl.pgResult = Exec(*query.Connection(), statement, statement.sql);
        impl.pgRow = 0;
        // The whole result is held in memory; cursorDone keeps PgNext from fetching, and
        // recordCount is its row count.
        impl.cursorDone = true;
        impl.recordCount = PQntuples(impl.pgResult.get());
        impl.eof = impl.recordCount == 0;
    }
    DescribeColumns(*query.Connection(), impl);
    FetchAhead(query, impl);
    impl.active = true;
    impl.recNo = impl.eof ? 0 : 1;
}

std::int64_t PgExecute(TUniQuery& query, TUniQuery::TImpl&)
{
    const auto statement = BuildPgStatement(query);
    return PgAffectedRows(Exec(*query.Connection(), statement, statement.sql).get());
}

void PgNext(TUniQuery& query, TUniQuery::TImpl& impl)
{
    // Past the last row of a block, an open cursor with more to come takes the next block and
    // sends another FETCH ahead; otherwise the end is reached.
    ++impl.pgRow;
    if (impl.pgRow >= PQntuples(impl.pgResult.get())) {
        if (impl.cursorOpen && !impl.cursorDone) {
            FetchBlock(query, impl);
            FetchAhead(query, impl);
        }
        else
            impl.eof = true;
    }
    if (!impl.eof)
        ++impl.recNo;
}

void PgClose(TUniQuery& query, TUniQuery::TImpl& impl) noexcept
{
    impl.pgResult.reset();
    TUniConnection* connection = query.Connection();
    if (connection == nullptr || !connection->Connected())
        return;
    // libpq takes a new command only after the previous one's results are read, so the FETCH sent
    // ahead goes to DropPgFetch before anything else is sent.
    if (impl.fetchSent) {
        connection->Impl().DropPgFetch(impl.cursorName);
        impl.fetchSent = false;
    }
    PGconn* conn = connection->Impl().pg.get();
    // In an aborted transaction PostgreSQL rejects all but ROLLBACK: a transaction begun by the
    // query is rolled back, while a caller's failed transaction is left to the caller; COMMIT ends
    // the query's own transaction and its cursor with it.
    const bool failed = PQtransactionStatus(conn) == PQTRANS_INERROR;
    std::string sql;
    if (impl.ownTransaction)
        sql = failed ? "ROLLBACK" : "COMMIT";
    else if (!failed)
        sql = "CLOSE " + impl.cursorName;
    if (sql.empty())
        return;
    PgResultPtr result{PQexec(conn, sql.c_str())};
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        LogError("TUniQuery.Close: " + sql + std::string(kCrLf) + PQerrorMessage(conn));
}

}  // namespace corvantis
