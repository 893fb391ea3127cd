#include "db/UUniLoader.h"

#include "app/ULog.h"
#include "db/UUniConnectionImpl.h"

#include <atomic>
#include <random>

namespace corvantis {

namespace {

std::string QuoteIdentifier(const std::string& name, char quote)
{
    std::string text(1, quote);
    for (const char c : name) {
        text += c;
        if (c == quote)
            text += quote;
    }
    return text + quote;
}

// A file name the server cannot guess, so the infile handler can tell our request from any other.
std::string MakeLoadName()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return "corvantis-load-" + std::to_string(++counter) + "-" + std::to_string(random()) + std::to_string(random()) +
           ".tsv";
}

void AppendHexBytea(std::string& out, std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    // "\\x" in the COPY stream is the bytea input "\x".
    out += "\\\\x";
    for (const char c : bytes) {
        out += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
}

}  // namespace

TUniLoader::~TUniLoader() { Cancel(); }

void TUniLoader::SetConnection(TUniConnection* connection)
{
    if (connection != m_connection)
        Cancel();
    m_connection = connection;
}

void TUniLoader::Begin(const std::string& schemaName, const std::string& tableName,
                       std::vector<TUniLoaderColumn> columns)
{
    if (m_loading)
        throw EDatabaseError("A load is already running");
    if (m_connection == nullptr || !m_connection->Connected())
        throw EDatabaseError("Connection is not open");
    if (columns.empty())
        throw EDatabaseError("No column to load");
    const bool postgres = m_connection->IsPostgreSQL();
    const char quote = postgres ? '"' : '`';
    std::string table = QuoteIdentifier(tableName, quote);
    if (!schemaName.empty())
        table = QuoteIdentifier(schemaName, quote) + "." + table;
    std::string columnList;
    for (const auto& column : columns)
        columnList += (columnList.empty() ? "" : ", ") + QuoteIdentifier(column.name, quote);
    m_columns = std::move(columns);
    m_rowsAppended = 0;
    m_buffer.clear();
    auto& impl = m_connection->Impl();
    if (postgres) {
        m_statement = "COPY " + table + " (" + columnList + ") FROM STDIN";
        PgResultPtr result{PQexec(impl.RequirePg(), m_statement.c_str())};
        if (!result || PQresultStatus(result.get()) != PGRES_COPY_IN)
            ThrowPgError(impl.pg.get(), result.get());
    } else {
        impl.RequireMy();
        impl.infile.name = MakeLoadName();
        impl.infile.data = &m_buffer;
        impl.infile.active = true;
        m_statement = "LOAD DATA LOCAL INFILE '" + impl.infile.name + "' INTO TABLE " + table +
                      " CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                      " LINES TERMINATED BY '\\n' (" + columnList + ")";
    }
    m_loading = true;
}

void TUniLoader::AppendEscaped(std::string& out, std::string_view value, bool binary) const
{
    const bool postgres = m_connection->IsPostgreSQL();
    if (postgres && binary) {
        AppendHexBytea(out, value);
        return;
    }
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0':
            // PostgreSQL text cannot hold NUL; the server's own error names the row.
            out += postgres ? "\\000" : "\\0";
            break;
        default: out += c;
        }
    }
}

void TUniLoader::AppendRow(const std::vector<std::optional<std::string>>& values)
{
    if (!m_loading)
        throw EDatabaseError("No load is running");
    if (values.size() != m_columns.size())
        throw EDatabaseError("Loader row has " + std::to_string(values.size()) + " values for " +
                             std::to_string(m_columns.size()) + " columns");
    m_line.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_line += '\t';
        if (values[i])
            AppendEscaped(m_line, *values[i], m_columns[i].binary);
        else
            m_line += "\\N";
    }
    m_line += '\n';
    SendRow(m_line);
    ++m_rowsAppended;
}

void TUniLoader::AppendRow(const std::vector<std::string>& values, const std::vector<bool>& nulls)
{
    std::vector<std::optional<std::string>> row;
    row.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        row.push_back(i < nulls.size() && nulls[i] ? std::nullopt : std::optional<std::string>(values[i]));
    AppendRow(row);
}

void TUniLoader::SendRow(const std::string& line)
{
    if (!m_connection->IsPostgreSQL()) {
        m_buffer += line;
        return;
    }
    PGconn* conn = m_connection->Impl().RequirePg();
    if (PQputCopyData(conn, line.data(), static_cast<int>(line.size())) != 1) {
        m_loading = false;
        ThrowPgError(conn, nullptr);
    }
}

TUniLoadResult TUniLoader::Finish()
{
    if (!m_loading)
        throw EDatabaseError("No load is running");
    m_loading = false;
    TUniLoadResult loadResult;
    auto& impl = m_connection->Impl();
    if (m_connection->IsPostgreSQL()) {
        PGconn* conn = impl.RequirePg();
        if (PQputCopyEnd(conn, nullptr) != 1)
            ThrowPgError(conn, nullptr);
        PgResultPtr result{PQgetResult(conn)};
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
        if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            ThrowPgError(conn, result.get());
        loadResult.rowsLoaded = PgAffectedRows(result.get());
        return loadResult;
    }
    MYSQL* conn = impl.RequireMy();
    const int failed = mysql_real_query(conn, m_statement.data(), m_statement.size());
    impl.infile.active = false;
    impl.infile.data = nullptr;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (failed != 0)
        ThrowMyError(conn);
    loadResult.rowsLoaded = static_cast<std::int64_t>(mysql_affected_rows(conn));
    loadResult.warningCount = mysql_warning_count(conn);
    if (loadResult.warningCount == 0)
        return loadResult;
    const std::string show = "SHOW WARNINGS LIMIT " + std::to_string(kMaxWarningLines);
    if (mysql_real_query(conn, show.data(), show.size()) != 0)
        ThrowMyError(conn);
    MyResultPtr rows{mysql_store_result(conn)};
    while (MYSQL_ROW row = rows ? mysql_fetch_row(rows.get()) : nullptr) {
        if (!loadResult.warnings.empty())
            loadResult.warnings += '\n';
        for (unsigned i = 0; i < 3 && i < mysql_num_fields(rows.get()); ++i)
            loadResult.warnings += std::string(i ? " " : "") + (row[i] ? row[i] : "");
    }
    return loadResult;
}

void TUniLoader::Cancel() noexcept
{
    if (!m_loading || m_connection == nullptr)
        return;
    m_loading = false;
    m_buffer.clear();
    if (!m_connection->Connected())
        return;
    auto& impl = m_connection->Impl();
    if (impl.pg) {
        PQputCopyEnd(impl.pg.get(), "load cancelled");
        while (PGresult* result = PQgetResult(impl.pg.get()))
            PQclear(result);
    } else {
        impl.infile.active = false;
        impl.infile.data = nullptr;
    }
}

}  // namespace corvantis
