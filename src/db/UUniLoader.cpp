/*
 * TUniLoader turns rows of text values into one bulk statement on a PostgreSQL or MySQL
 * connection. Begin checks its input and builds the statement: on PostgreSQL it also starts COPY
 * FROM STDIN, while on MySQL it only makes up a file name for LOAD DATA LOCAL INFILE. Each
 * AppendRow goes through StartLine, AppendEscaped and EndLine. A PostgreSQL row is built in m_line
 * and sent at once; MySQL rows pile up in m_buffer. Finish ends the copy, or points the
 * connection's shared infile state at the buffer for the length of one query. Cancel abandons a
 * load, and the destructor calls it.
 */
#include "db/UUniLoader.h"

#include "base/ULog.h"
#include "db/UUniConnectionImpl.h"

#include <atomic>
#include <random>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvantis {

namespace {

// Wraps the name in the quote and doubles every quote inside it: with '"', my"tab becomes
// "my""tab".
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
    // The counter is shared by all threads through the atomic. Each thread seeds its own generator
    // once from two random_device draws, so a name looks like corvantis-load-3-<64-bit
    // number>.tsv.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    return "corvantis-load-" + std::to_string(++counter) + "-" + std::to_string(random()) + ".tsv";
}

// Each byte becomes two lowercase hex digits after the prefix, high nibble first: the bytes 0x0A
// 0xFF append 0aff.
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

// The first of the characters a load's text escapes (backslash, tab, line feed, carriage return,
// NUL) in [p, end), or end. Every value of a load passes here: sixteen bytes are looked at at once.
const char* FindLoadSpecial(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Each byte of a 16-byte block is compared with the five specials and the results are ORed;
    // movemask gives one bit per byte. A mask of 0x0020 means byte 5 is the first hit, so ctz
    // returns p + 5. The tail of under 16 bytes falls through to the byte loop below.
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, backslash), _mm_cmpeq_epi8(block, tab)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeed),
                                                   _mm_cmpeq_epi8(block, carriageReturn)),
                                      _mm_cmpeq_epi8(block, nul)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p != end; ++p) {
        const char c = *p;
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0')
            return p;
    }
    return p;
}

}  // namespace

// A running load is ended here, so a destroyed loader does not leave its connection inside a COPY.
TUniLoader::~TUniLoader() { Cancel(); }

void TUniLoader::SetConnection(TUniConnection* connection)
{
    // Cancel still sees the old m_connection, so it must run before the assignment.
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
    // PostgreSQL quotes names with double quotes and MySQL with backticks; an empty schema leaves
    // the table unqualified.
    const bool postgres = m_connection->IsPostgreSQL();
    const char quote = postgres ? '"' : '`';
    std::string table = QuoteIdentifier(tableName, quote);
    if (!schemaName.empty())
        table = QuoteIdentifier(schemaName, quote) + "." + table;
    std::string columnList;
    for (const auto& column : columns)
        columnList += (columnList.empty() ? "" : ", ") + QuoteIdentifier(column.name, quote);
    // Columns and counters are replaced only after every check has passed, so a refused Begin
    // leaves the earlier state as it was.
    m_columns = std::move(columns);
    m_rowsAppended = 0;
    m_buffer.clear();
    auto& impl = m_connection->Impl();
    if (postgres) {
        m_statement = "COPY " + table + " (" + columnList + ") FROM STDIN";
        // RequirePg settles any fetch sent ahead first. PGRES_COPY_IN means the server now waits
        // for data, and the connection stays in copy mode until Finish or Cancel.
        PgResultPtr result{PQexec(impl.RequirePg(), m_statement.c_str())};
        if (!result || PQresultStatus(result.get()) != PGRES_COPY_IN)
            ThrowPgError(impl.pg.get(), result.get());
    } else {
        // The handler is armed in Finish, so that rows of the next load can be gathered while an
        // earlier loader (of the same connection) is still sending from another thread.
        impl.RequireMy();
        m_loadName = MakeLoadName();
        m_statement = "LOAD DATA LOCAL INFILE '" + m_loadName + "' INTO TABLE " + table +
                      " CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                      " LINES TERMINATED BY '\\n' (" + columnList + ")";
    }
    // Set last, so an exception above leaves no load marked as running.
    m_loading = true;
}

// Binary values take the hex bytea form only on PostgreSQL; on MySQL they get the same text
// escaping as other values. For example, a<TAB>b becomes a, backslash, t, b.
void TUniLoader::AppendEscaped(std::string& out, std::string_view value, bool binary) const
{
    const bool postgres = m_connection->IsPostgreSQL();
    if (postgres && binary) {
        AppendHexBytea(out, value);
        return;
    }
    // Runs of plain characters are copied whole; only the five special ones are rewritten.
    const char* const end = value.data() + value.size();
    const char* run = value.data();
    for (;;) {
        // Each pass copies the run before the next special character, rewrites that character and
        // resumes after it. An empty value appends nothing, which differs from the \N that marks
        // NULL.
        const char* const special = FindLoadSpecial(run, end);
        out.append(run, static_cast<std::size_t>(special - run));
        if (special == end)
            break;
        switch (*special) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            // PostgreSQL text cannot hold NUL; the server's own error names the row.
            out += postgres ? "\\000" : "\\0";
            break;
        }
        run = special + 1;
    }
}

std::string& TUniLoader::StartLine(std::size_t valueCount)
{
    if (!m_loading)
        throw EDatabaseError("No load is running");
    if (valueCount != m_columns.size())
        throw EDatabaseError("Loader row has " + std::to_string(valueCount) + " values for " +
                             std::to_string(m_columns.size()) + " columns");
    // MySQL rows go straight into the load's buffer; PostgreSQL rows are sent line by line.
    std::string& out = m_connection->IsPostgreSQL() ? m_line : m_buffer;
    // Only m_line is cleared; m_buffer must keep the rows appended before.
    if (&out == &m_line)
        m_line.clear();
    return out;
}

void TUniLoader::EndLine(std::string& out)
{
    out += '\n';
    // PQputCopyData returns 1 once the data is queued. m_loading is cleared before the throw, so a
    // later Cancel does not end the copy a second time. The row counter grows only after the row
    // has gone out.
    if (&out == &m_line) {
        PGconn* conn = m_connection->Impl().RequirePg();
        if (PQputCopyData(conn, m_line.data(), static_cast<int>(m_line.size())) != 1) {
            m_loading = false;
            ThrowPgError(conn, nullptr);
        }
    }
    ++m_rowsAppended;
}

void TUniLoader::AppendRow(const std::vector<std::optional<std::string>>& values)
{
    std::string& out = StartLine(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += '\t';
        // std::nullopt writes \N; an empty string writes an empty field, which the server reads as
        // an empty value.
        if (values[i])
            AppendEscaped(out, *values[i], m_columns[i].binary);
        else
            out += "\\N";
    }
    EndLine(out);
}

void TUniLoader::AppendRow(const std::vector<std::string_view>& values, const std::vector<bool>& nulls)
{
    std::string& out = StartLine(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += '\t';
        // nulls may be shorter than values; any missing flag counts as not null.
        if (i < nulls.size() && nulls[i])
            out += "\\N";
        else
            AppendEscaped(out, values[i], m_columns[i].binary);
    }
    EndLine(out);
}

TUniLoadResult TUniLoader::Finish()
{
    if (!m_loading)
        throw EDatabaseError("No load is running");
    // Cleared first, so any exception below leaves the loader idle.
    m_loading = false;
    TUniLoadResult loadResult;
    auto& impl = m_connection->Impl();
    if (m_connection->IsPostgreSQL()) {
        PGconn* conn = impl.RequirePg();
        if (PQputCopyEnd(conn, nullptr) != 1)
            ThrowPgError(conn, nullptr);
        // The first result is the COPY's outcome, and any further ones are drained so the
        // connection is ready for the next statement. rowsLoaded comes from the command's count.
        PgResultPtr result{PQgetResult(conn)};
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
        if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            ThrowPgError(conn, result.get());
        loadResult.rowsLoaded = PgAffectedRows(result.get());
        return loadResult;
    }
    MYSQL* conn = impl.RequireMy();
    // The infile state points at this buffer only while the query runs, so rows from other loaders
    // of the connection are never served. It is reset before the error check, so a failed query
    // also leaves it inactive.
    impl.infile.name = m_loadName;
    impl.infile.data = &m_buffer;
    impl.infile.active = true;
    const int failed = mysql_real_query(conn, m_statement.data(), m_statement.size());
    impl.infile.active = false;
    impl.infile.data = nullptr;
    // The buffer keeps its capacity for the next load of the same size.
    m_buffer.clear();
    if (failed != 0)
        ThrowMyError(conn);
    loadResult.rowsLoaded = static_cast<std::int64_t>(mysql_affected_rows(conn));
    loadResult.warningCount = mysql_warning_count(conn);
    if (loadResult.warningCount == 0)
        return loadResult;
    // Each warning row gives up to its first three fields, joined by spaces, and the lines are
    // joined by LF. The loop does not run when mysql_store_result returns null.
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
    // The state is reset even when the connection has closed.
    m_loading = false;
    m_buffer.clear();
    if (!m_connection->Connected())
        return;
    auto& impl = m_connection->Impl();
    if (impl.pg) {
        // Ending the copy with an error message makes the server reject the whole COPY; the
        // results are then drained.
        PQputCopyEnd(impl.pg.get(), "load cancelled");
        while (PGresult* result = PQgetResult(impl.pg.get()))
            PQclear(result);
    } else if (impl.infile.data == &m_buffer) {
        impl.infile.active = false;
        impl.infile.data = nullptr;
    }
}

}  // namespace corvantis
