// MySQL half of the data-access query: stored results on the shared connection, streamed results
// on a private one, prepared statements for parameterised commands.
#include "base/UStrUtils.h"
#include "db/UMyTypeTable.h"
#include "db/UUniCancel.h"
#include "db/UUniConnectionImpl.h"
#include "db/UUniQueryImpl.h"

#include <cstdlib>

namespace corvantis {

namespace {

// Each byte becomes two uppercase hex digits inside X'...', e.g. bytes 0x0A 0xFF give "X'0AFF'"
// and no bytes give "X''".
std::string HexLiteral(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "X'";
    for (const char c : bytes) {
        text += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
        text += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return text + "'";
}

// Integers and floats go in as their stored text, unquoted; bytes as a hex literal; text is quoted
// by the connection.
std::string Literal(const TUniConnection& connection, const TUniParam& param)
{
    switch (param.Kind()) {
    case TUniParam::TKind::Null: return "NULL";
    case TUniParam::TKind::LargeInt:
    case TUniParam::TKind::Float: return param.Value();
    case TUniParam::TKind::Bytes: return HexLiteral(param.Value());
    case TUniParam::TKind::String: break;
    }
    return connection.QuoteString(param.Value());
}

// The statement with every ":name" replaced by the parameter's escaped literal.
std::string SqlWithLiterals(TUniQuery& query)
{
    // Without parameter markers the SQL goes to the server unchanged.
    if (!query.ParamCheck() || query.ParamCount() == 0)
        return query.SQL();
    const auto parsed = ParseParamMarkers(query.SQL(), TProviderKind::MySQL);
    std::string sql;
    // Texts and literals alternate, so "id = :id" with id set to 5 becomes "id = 5"; a name used
    // twice gets its literal twice.
    for (std::size_t i = 0; i < parsed.names.size(); ++i)
        sql += parsed.texts[i] + Literal(*query.Connection(), query.ParamByName(parsed.names[i]));
    return sql + parsed.texts.back();
}

TValueForm MyValueForm(const MYSQL_FIELD& field)
{
    if (field.type == MYSQL_TYPE_BIT)
        return TValueForm::MyBit;
    // Temporal columns with fractional seconds are routed through the Time form.
    if (field.decimals > 0 && (field.type == MYSQL_TYPE_DATETIME || field.type == MYSQL_TYPE_TIMESTAMP ||
                               field.type == MYSQL_TYPE_TIME))
        return TValueForm::Time;
    return TValueForm::AsSent;
}

void DescribeColumns(TUniQuery::TImpl& impl)
{
    const unsigned count = mysql_num_fields(impl.myResult.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(impl.myResult.get());
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& field = fields[i];
        TUniColumnInfo info;
        info.name.assign(field.name, field.name_length);
        // A column with no source table reports no org_table, leaving orgTable empty.
        info.orgTable.assign(field.org_table ? field.org_table : "", field.org_table ? field.org_table_length : 0);
        info.myType = field.type;
        info.myFlags = field.flags;
        info.myCharset = field.charsetnr;
        info.myDecimals = field.decimals;
        info.myLength = field.length;
        info.type = MyFieldType(field.type, field.flags, field.charsetnr, field.decimals);
        const bool decimal = field.type == MYSQL_TYPE_NEWDECIMAL || field.type == MYSQL_TYPE_DECIMAL;
        if (decimal) {
            // length counts the digits plus the sign and the point.
            const unsigned long signAndPoint = ((field.flags & UNSIGNED_FLAG) ? 0 : 1) + (field.decimals > 0 ? 1 : 0);
            info.precision = static_cast<int>(field.length > signAndPoint ? field.length - signAndPoint : field.length);
            info.scale = static_cast<int>(field.decimals);
        } else if (info.type == TFieldType::ftWideString || info.type == TFieldType::ftFixedWideChar ||
                   info.type == TFieldType::ftWideMemo) {
            // For wide types length is in bytes, so it is divided by the charset's bytes per
            // character, e.g. 200 / 4 gives 50 for a four-byte charset; 4 is assumed when the
            // charset is not found, and a zero is guarded against.
            unsigned maxBytes = 4;
            if (const auto* charset = mariadb_get_charset_by_nr(field.charsetnr))
                maxBytes = charset->char_maxlen;
            info.size = static_cast<int>(field.length / (maxBytes > 0 ? maxBytes : 1));
        } else {
            info.size = static_cast<int>(field.length);
            // Decimals of 31 or more give a scale of 0.
            info.scale = field.decimals < 31 ? static_cast<int>(field.decimals) : 0;
        }
        // Forms and columns are pushed in pairs, so both vectors share the column index.
        impl.forms.push_back(MyValueForm(field));
        impl.columns.push_back(std::move(info));
    }
}

void FetchRow(MYSQL* conn, TUniQuery::TImpl& impl)
{
    // A null row ends the rows; only a streamed result also checks the connection's error, because
    // a stored result is already wholly in memory.
    impl.myRow = mysql_fetch_row(impl.myResult.get());
    if (impl.myRow == nullptr) {
        impl.eof = true;
        impl.myLengths = nullptr;
        if (impl.myStreaming && mysql_errno(conn) != 0)
            ThrowMyError(conn);
        return;
    }
    impl.myLengths = mysql_fetch_lengths(impl.myResult.get());
}

MYSQL* ReadingConnection(TUniQuery::TImpl& impl, TUniQuery& query)
{
    // While streaming, rows are read from the private connection rather than the shared one.
    return impl.myPrivate ? impl.myPrivate->Impl().RequireMy() : query.Connection()->Impl().RequireMy();
}

}  // namespace

void MyOpen(TUniQuery& query, TUniQuery::TImpl& impl)
{
    // Open parameters are inlined as escaped literals before any branch, so the count query gets
    // the same text.
    const std::string sql = SqlWithLiterals(query);
    TUniConnection& shared = *query.Connection();
    if (query.UniDirectional()) {
        if (query.QueryRecCount()) {
            // Trailing blanks, control characters and semicolons are trimmed so the subquery stays
            // valid, e.g. "select 1;\n" becomes "select 1".
            std::size_t end = sql.size();
            while (end > 0 && (static_cast<unsigned char>(sql[end - 1]) <= ' ' || sql[end - 1] == ';'))
                --end;
            // The count runs on the shared connection before the private one exists, with
            // ParamCheck off because the literals are already in place; the "\n" keeps a trailing
            // "--" comment from swallowing the closing parenthesis.
            TUniQuery count(&shared);
            count.SetParamCheck(false);
            count.SetSQL("select count(*) from (" + sql.substr(0, end) + "\n) a");
            count.Open();
            impl.recordCount = count.Field(0).AsLargeInt();
        }
        impl.myPrivate = std::make_unique<TUniConnection>(ConnectSibling(shared));
        // The canceller watches the private connection, so a Stop reaches the streaming statement.
        if (query.Canceller())
            query.Canceller()->Watch(*impl.myPrivate);
    }
    MYSQL* conn = ReadingConnection(impl, query);
    if (mysql_real_query(conn, sql.data(), sql.size()) != 0)
        ThrowMyError(conn);
    // A statement without a result set still yields an active, empty result with a count of 0.
    if (mysql_field_count(conn) == 0) {
        DrainMyResults(conn);
        impl.recordCount = 0;
        impl.eof = true;
        impl.active = true;
        return;
    }
    impl.myStreaming = query.UniDirectional();
    // A streamed result leaves rows on the server to be read one by one; a stored result reads
    // them all now.
    impl.myResult.reset(impl.myStreaming ? mysql_use_result(conn) : mysql_store_result(conn));
    if (!impl.myResult)
        ThrowMyError(conn);
    if (!impl.myStreaming) {
        // The row count is known at once, and the pending results are drained so the shared
        // connection is free after Open.
        impl.recordCount = static_cast<std::int64_t>(mysql_num_rows(impl.myResult.get()));
        DrainMyResults(conn);
    }
    DescribeColumns(impl);
    impl.active = true;
    impl.eof = false;
    FetchRow(conn, impl);
    // RecNo is 1 when a first row exists, else 0.
    impl.recNo = impl.eof ? 0 : 1;
}

void MyNext(TUniQuery& query, TUniQuery::TImpl& impl)
{
    FetchRow(ReadingConnection(impl, query), impl);
    if (!impl.eof)
        ++impl.recNo;
}

void MyClose(TUniQuery::TImpl& impl) noexcept
{
    // The query is cancelled on the private connection, and resetting the private connection below
    // then drops it with the result.
    if (impl.myStreaming && impl.myPrivate && !impl.eof) {
        // Freeing a half-read streamed result would read every remaining row first; the private
        // connection is dropped instead.
        if (MYSQL* conn = impl.myPrivate->Impl().my.get())
            mariadb_cancel(conn);
    }
    impl.myResult.reset();
    impl.myPrivate.reset();
}

std::int64_t MyExecute(TUniQuery& query, TUniQuery::TImpl& impl)
{
    TUniConnection& connection = *query.Connection();
    // Without parameters the statement runs as plain SQL on the connection.
    if (!query.ParamCheck() || query.ParamCount() == 0)
        return connection.ExecSQL(query.SQL());
    auto& conn = connection.Impl();
    const auto parsed = ParseParamMarkers(query.SQL(), TProviderKind::MySQL);
    // The prepared statement is reused only while the SQL text and the connection's generation are
    // both unchanged.
    if (!impl.myStmt || impl.myStmtSql != query.SQL() || impl.myStmtGeneration != conn.generation) {
        std::string sql;
        for (std::size_t i = 0; i < parsed.names.size(); ++i)
            sql += parsed.texts[i] + "?";
        sql += parsed.texts.back();
        impl.myStmt.reset(mysql_stmt_init(conn.RequireMy()));
        if (!impl.myStmt)
            ThrowMyError(conn.my.get());
        if (mysql_stmt_prepare(impl.myStmt.get(), sql.data(), sql.size()) != 0) {
            // The failed statement is moved out so myStmt stays empty and the next call prepares
            // again; it lives until the error has been read from it.
            MyStmtPtr failed = std::move(impl.myStmt);
            ThrowMyStmtError(failed.get());
        }
        impl.myStmtSql = query.SQL();
        impl.myStmtGeneration = conn.generation;
    }
    // The integer, float and length buffers are sized up front so the binds' pointers into them
    // stay valid through execute.
    std::vector<MYSQL_BIND> binds(parsed.names.size());
    std::vector<long long> integers(parsed.names.size());
    std::vector<double> floats(parsed.names.size());
    std::vector<unsigned long> lengths(parsed.names.size());
    for (std::size_t i = 0; i < parsed.names.size(); ++i) {
        const TUniParam& param = query.ParamByName(parsed.names[i]);
        MYSQL_BIND& bind = binds[i];
        bind = MYSQL_BIND{};
        lengths[i] = param.Value().size();
        switch (param.Kind()) {
        case TUniParam::TKind::Null: bind.buffer_type = MYSQL_TYPE_NULL; break;
        case TUniParam::TKind::LargeInt:
            integers[i] = std::strtoll(param.Value().c_str(), nullptr, 10);
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &integers[i];
            break;
        case TUniParam::TKind::Float:
            floats[i] = std::strtod(param.Value().c_str(), nullptr);
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &floats[i];
            break;
        case TUniParam::TKind::String:
        case TUniParam::TKind::Bytes:
            bind.buffer_type = param.Kind() == TUniParam::TKind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            // The buffer is only read for input parameters, so the parameter's own text is bound
            // without a copy.
            bind.buffer = const_cast<char*>(param.Value().data());
            bind.buffer_length = lengths[i];
            bind.length = &lengths[i];
            break;
        }
    }
    MYSQL_STMT* stmt = impl.myStmt.get();
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0 || mysql_stmt_execute(stmt) != 0)
        ThrowMyStmtError(stmt);
    // A statement that returns rows has them stored and counted, and that count is the answer; the
    // rows are then freed.
    if (mysql_stmt_field_count(stmt) > 0) {
        mysql_stmt_store_result(stmt);
        const auto rows = static_cast<std::int64_t>(mysql_stmt_num_rows(stmt));
        mysql_stmt_free_result(stmt);
        return rows;
    }
    return static_cast<std::int64_t>(mysql_stmt_affected_rows(stmt));
}

}  // namespace corvantis
