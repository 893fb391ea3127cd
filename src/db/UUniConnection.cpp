/*
 * Implements the connection over libpq and the MySQL client library. Connect routines per provider
 * build their parameters from the settings and limits, then store the handle in TImpl only once
 * every step has succeeded. Statements go through PgExec or MyQuery, and failures become EUniError
 * through ThrowPgError and ThrowMyError. TImpl also holds one outstanding PostgreSQL FETCH sent
 * ahead; RequirePg settles it before any other use of the connection. Session options are stored,
 * then replayed after every Connect. A LOAD DATA LOCAL handler serves only the buffer a loader
 * registers in TMyInfileState.
 */
#include "db/UUniConnection.h"

#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UPgTypeTable.h"
#include "db/UUniConnectionImpl.h"

#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace corvantis {

namespace {

constexpr int kPgDefaultPort = 5432;
constexpr int kMyDefaultPort = 3306;
// These backend settings, passed as -c switches, make dates arrive as ISO year-month-day and
// intervals in postgres style. They also make floats carry enough digits to round-trip.
constexpr const char* kPgOptions = "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3";

// Only newline, carriage return and space are removed from the end: "ERROR: x\n" becomes "ERROR:
// x".
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The name is spliced unquoted into SET, so only a letter or underscore may start it and only
// letters, digits, underscores and dots may follow. "sql_mode" passes; "1x" and "a b" fail.
bool IsPlainIdentifier(std::string_view name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            return false;
    return true;
}

// --- MySQL LOAD DATA LOCAL INFILE: only the data of our own loader, under the name it chose. ---

int InfileInit(void** ptr, const char* fileName, void* userData)
{
    // userData is the impl.infile registered at connect; putting it in *ptr hands the same state
    // to the read and error callbacks.
    auto* state = static_cast<TMyInfileState*>(userData);
    *ptr = state;
    // A nonzero return makes the client library report InfileError's text. A request passes only
    // while a loader has marked the state active, with data, under exactly the name it chose.
    if (!state->active || state->data == nullptr || fileName == nullptr || state->name != fileName) {
        state->error = std::string("LOAD DATA LOCAL INFILE refused: the server asked for '") +
                       (fileName ? fileName : "") + "', which this program did not offer";
        return 1;
    }
    // Each accepted request reads the buffer from its start.
    state->position = 0;
    state->error.clear();
    return 0;
}

int InfileRead(void* ptr, char* buffer, unsigned int length)
{
    auto* state = static_cast<TMyInfileState*>(ptr);
    if (!state->active || state->data == nullptr)
        return -1;
    // With 10 bytes of data, position 8 and length 4096, count is 2; the next call returns 0,
    // which ends the upload.
    const std::size_t left = state->data->size() - state->position;
    const std::size_t count = left < length ? left : length;
    std::memcpy(buffer, state->data->data() + state->position, count);
    state->position += count;
    return static_cast<int>(count);
}

void InfileEnd(void*) {}

int InfileError(void* ptr, char* message, unsigned int length)
{
    constexpr int kClientUnknownError = 2000;
    auto* state = static_cast<TMyInfileState*>(ptr);
    // Falls back to a generic text when no reason was recorded.
    const std::string& text = state->error.empty() ? std::string("LOAD DATA LOCAL INFILE failed") : state->error;
    if (length > 0) {
        // Text longer than length - 1 is cut off, and the last byte is always set to the
        // terminator.
        std::strncpy(message, text.c_str(), length - 1);
        message[length - 1] = '\0';
    }
    return kClientUnknownError;
}

// Server notices ("drop cascades to ...") go to the debug log instead of standard error.
void LogPgNotice(void*, const char* message)
{
    LogDebug("PostgreSQL notice: " + TrimRight(message ? message : ""));
}

// Default maps to an empty text, which StartTransaction takes as leaving the isolation level
// unchanged.
const char* IsolationText(TIsolationLevel level)
{
    switch (level) {
    case TIsolationLevel::ReadCommitted: return "READ COMMITTED";
    case TIsolationLevel::RepeatableRead: return "REPEATABLE READ";
    case TIsolationLevel::Serializable: return "SERIALIZABLE";
    default: return "";
    }
}

}  // namespace

// --- errors ---

void ThrowPgError(PGconn* conn, const PGresult* result)
{
    // Prefers the primary message field, falls back to the full result message, then to the
    // connection's message. SQLSTATE comes only from a result.
    std::string message;
    std::string sqlState;
    if (result != nullptr) {
        if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
            message = primary;
        else
            message = PQresultErrorMessage(result);
        if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
            sqlState = state;
    }
    if (message.empty() && conn != nullptr)
        message = PQerrorMessage(conn);
    message = TrimRight(message);
    if (message.empty())
        message = "Unknown PostgreSQL error";
    throw EUniError(message, 0, sqlState);
}

void ThrowMyError(MYSQL* conn)
{
    throw EUniError(TrimRight(mysql_error(conn)), mysql_errno(conn), mysql_sqlstate(conn));
}

void ThrowMyStmtError(MYSQL_STMT* stmt)
{
    throw EUniError(TrimRight(mysql_stmt_error(stmt)), mysql_stmt_errno(stmt), mysql_stmt_sqlstate(stmt));
}

// Every further result set must be read and freed before the connection takes another command.
void DrainMyResults(MYSQL* conn)
{
    while (mysql_more_results(conn)) {
        if (mysql_next_result(conn) != 0)
            ThrowMyError(conn);
        // The result is freed at the end of each pass; a null result, from a statement without
        // rows, is fine.
        MyResultPtr extra{mysql_store_result(conn)};
    }
}

// PQcmdTuples is empty for commands without a count: "CREATE TABLE" gives 0, while a tag like
// "UPDATE 5" gives 5.
std::int64_t PgAffectedRows(const PGresult* result)
{
    const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
    return tuples != nullptr && *tuples != '\0' ? std::strtoll(tuples, nullptr, 10) : 0;
}

TProviderKind ProviderKindFromName(std::string_view providerName)
{
    if (EqualsIgnoreCase(providerName, "PostgreSQL"))
        return TProviderKind::PostgreSQL;
    if (EqualsIgnoreCase(providerName, "MySQL"))
        return TProviderKind::MySQL;
    return TProviderKind::Unknown;
}

// --- provider options ---

void TUniSpecificOptions::SetValue(std::string_view name, std::string value)
{
    // An existing name keeps its first spelling and position, with only its value replaced; a new
    // name is appended.
    for (auto& [key, current] : m_values)
        if (EqualsIgnoreCase(key, name)) {
            current = std::move(value);
            return;
        }
    m_values.emplace_back(std::string(name), std::move(value));
}

std::string TUniSpecificOptions::Value(std::string_view name) const
{
    for (const auto& [key, value] : m_values)
        if (EqualsIgnoreCase(key, name))
            return value;
    return {};
}

bool TUniSpecificOptions::Contains(std::string_view name) const
{
    for (const auto& entry : m_values)
        if (EqualsIgnoreCase(entry.first, name))
            return true;
    return false;
}

void TUniSpecificOptions::Remove(std::string_view name)
{
    // Removes every entry matching the name, not just the first.
    std::erase_if(m_values, [name](const auto& entry) { return EqualsIgnoreCase(entry.first, name); });
}

std::vector<std::string> TUniSpecificOptions::Text() const
{
    std::vector<std::string> lines;
    for (const auto& [key, value] : m_values)
        lines.push_back(key + "=" + value);
    return lines;
}

bool TUniSpecificOptions::AsBool(std::string_view name, bool defaultValue) const
{
    if (!Contains(name))
        return defaultValue;
    // "-1" also counts as true. Any other text falls back to defaultValue, just as a missing
    // option does.
    const std::string value = LowerCase(Trim(Value(name)));
    if (value == "true" || value == "1" || value == "-1" || value == "yes")
        return true;
    if (value == "false" || value == "0" || value == "no")
        return false;
    return defaultValue;
}

// --- connection ---

TUniConnection::TUniConnection() : m_impl(std::make_unique<TImpl>()) {}

// m_provider is derived once here; SetProviderName keeps it in step afterwards.
TUniConnection::TUniConnection(std::string providerName)
    : m_providerName(std::move(providerName)),
      m_provider(ProviderKindFromName(m_providerName)),
      m_impl(std::make_unique<TImpl>())
{
}

TUniConnection::~TUniConnection() { Disconnect(); }

TUniConnection::TUniConnection(TUniConnection&& other) noexcept = default;

TUniConnection& TUniConnection::operator=(TUniConnection&& other) noexcept
{
    if (this != &other) {
        // This object's own session is closed before the other's handle takes its place. The
        // moved-from object is left with a null m_impl, so its Disconnect and destructor return at
        // once.
        Disconnect();
        m_providerName = std::move(other.m_providerName);
        m_provider = other.m_provider;
        m_server = std::move(other.m_server);
        m_port = other.m_port;
        m_username = std::move(other.m_username);
        m_password = std::move(other.m_password);
        m_database = std::move(other.m_database);
        m_loginPrompt = other.m_loginPrompt;
        m_limits = other.m_limits;
        m_specificOptions = std::move(other.m_specificOptions);
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

// A moved-from object has no TImpl; every access through here raises instead of dereferencing
// null.
TUniConnection::TImpl& TUniConnection::Impl() const
{
    if (!m_impl)
        throw EDatabaseError("Connection object was moved from");
    return *m_impl;
}

void TUniConnection::SetProviderName(std::string providerName)
{
    // A handle belongs to one client library, so a switch to another provider closes the open
    // session; the same provider keeps it open.
    if (Connected() && ProviderKindFromName(providerName) != Provider())
        Disconnect();
    m_providerName = std::move(providerName);
    m_provider = ProviderKindFromName(m_providerName);
}

namespace {

// Zero or negative becomes empty, which add() in ConnectPostgres skips, so libpq keeps its
// default.
std::string PositiveText(int seconds) { return seconds > 0 ? std::to_string(seconds) : std::string(); }

// TCP keepalives on a connected socket, so that a peer that vanished without a word (host down,
// network cut) ends the connection instead of leaving a read waiting for ever.
void SetSocketKeepAlive(int socket, const TConnectionLimits& limits)
{
    // keepAliveIdle at or below zero turns keepalives off altogether, even when interval and count
    // are set.
    if (socket < 0 || limits.keepAliveIdle <= 0)
        return;
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &limits.keepAliveIdle, sizeof limits.keepAliveIdle);
    if (limits.keepAliveInterval > 0)
        ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &limits.keepAliveInterval, sizeof limits.keepAliveInterval);
    if (limits.keepAliveCount > 0)
        ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &limits.keepAliveCount, sizeof limits.keepAliveCount);
}

void ConnectPostgres(TUniConnection& c, TUniConnection::TImpl& impl)
{
    const TConnectionLimits& limits = c.Limits();
    const std::string port = std::to_string(c.Port() > 0 ? c.Port() : kPgDefaultPort);
    const std::string timeout = PositiveText(limits.connectTimeout);
    const std::string keepAliveIdle = PositiveText(limits.keepAliveIdle);
    const std::string keepAliveInterval = PositiveText(limits.keepAliveInterval);
    const std::string keepAliveCount = PositiveText(limits.keepAliveCount);
    std::vector<const char*> keys;
    std::vector<const char*> values;
    // Empty values are left out. The stored pointers refer to members, locals and statics that all
    // outlive the PQconnectdbParams call.
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            keys.push_back(key);
            values.push_back(value.c_str());
        }
    };
    add("host", c.Server());
    add("port", port);
    add("user", c.Username());
    add("password", c.Password());
    add("dbname", c.Database());
    add("connect_timeout", timeout);
    // Keepalive parameters are sent only with an idle time; an empty interval or count is skipped
    // by add.
    if (!keepAliveIdle.empty()) {
        static const std::string kOn = "1";
        add("keepalives", kOn);
        add("keepalives_idle", keepAliveIdle);
        add("keepalives_interval", keepAliveInterval);
        add("keepalives_count", keepAliveCount);
    }
    static const std::string kEncoding = "UTF8", kOptions = kPgOptions, kApplication = "Corvantis";
    add("client_encoding", kEncoding);
    add("options", kOptions);
    add("application_name", kApplication);
    // Both arrays are null-terminated. An expand_dbname of 0 makes libpq take dbname literally
    // rather than parse it as a connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PgConnPtr conn{PQconnectdbParams(keys.data(), values.data(), 0)};
    if (!conn)
        throw EUniError("Out of memory while connecting to PostgreSQL", 0, "");
    if (PQstatus(conn.get()) != CONNECTION_OK)
        ThrowPgError(conn.get(), nullptr);
    PQsetNoticeProcessor(conn.get(), LogPgNotice, nullptr);
    const char* encoding = PQparameterStatus(conn.get(), "server_encoding");
    impl.sqlAscii = encoding != nullptr && std::string_view(encoding) == "SQL_ASCII";
    // A SQL_ASCII database holds bytes of any encoding, which the server refuses to send to a UTF8
    // client; they are taken as they are and read as Windows-1252 where they are not UTF-8.
    if (impl.sqlAscii && PQsetClientEncoding(conn.get(), "SQL_ASCII") != 0)
        ThrowPgError(conn.get(), nullptr);
    // The handle is stored last, so a failed connect leaves impl.pg empty.
    impl.pg = std::move(conn);
}

void ConnectMysql(TUniConnection& c, TUniConnection::TImpl& impl)
{
    MyConnPtr conn{mysql_init(nullptr)};
    if (!conn)
        throw EUniError("Out of memory while connecting to MySQL", 0, "");
    mysql_optionsv(conn.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The server only accepts LOAD DATA LOCAL from clients that announce it; our handler below
    // answers every such request, so no file is ever read from disk for the server.
    const unsigned int localInfile = 1;
    mysql_optionsv(conn.get(), MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // The connect timeout also bounds the wait for the server's greeting, so a port that answers
    // with another protocol (or not at all) ends the logon instead of hanging.
    const TConnectionLimits& limits = c.Limits();
    // Values at or below zero are skipped so the library default applies; a readTimeout of 3600 is
    // passed as unsigned 3600.
    const auto option = [&conn](mysql_option which, int seconds) {
        if (seconds <= 0)
            return;
        const unsigned int value = static_cast<unsigned>(seconds);
        mysql_optionsv(conn.get(), which, &value);
    };
    option(MYSQL_OPT_CONNECT_TIMEOUT, limits.connectTimeout);
    option(MYSQL_OPT_READ_TIMEOUT, limits.readTimeout);
    option(MYSQL_OPT_WRITE_TIMEOUT, limits.writeTimeout);
    // The state is reset for the new session and registered by address. TImpl sits behind a
    // unique_ptr, so that address stays valid when the connection object moves.
    impl.infile = TMyInfileState{};
    mysql_set_local_infile_handler(conn.get(), InfileInit, InfileRead, InfileEnd, InfileError, &impl.infile);
    // An empty server or database is passed as null, giving the library's default host and no
    // default database.
    const auto orNull = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    if (mysql_real_connect(conn.get(), orNull(c.Server()), c.Username().c_str(), c.Password().c_str(),
                           orNull(c.Database()), static_cast<unsigned>(c.Port() > 0 ? c.Port() : kMyDefaultPort),
                           nullptr, 0) == nullptr)
        ThrowMyError(conn.get());
    SetSocketKeepAlive(static_cast<int>(mysql_get_socket(conn.get())), limits);
    impl.my = std::move(conn);
}

}  // namespace

void TUniConnection::Connect()
{
    // Disconnecting first is what makes Connect on an open connection a reconnect.
    Disconnect();
    auto& impl = Impl();
    switch (Provider()) {
    case TProviderKind::PostgreSQL: ConnectPostgres(*this, impl); break;
    case TProviderKind::MySQL: ConnectMysql(*this, impl); break;
    default:
        throw EDatabaseError(m_providerName.empty() ? std::string("Provider name is not set")
                                                    : "Unknown provider name: " + m_providerName);
    }
    // Counts successful connects; it is raised only after the handle is stored and before the
    // session options are replayed.
    ++impl.generation;
    try {
        // The loop runs over a copy, because SetSessionOption writes back into
        // impl.sessionOptions.
        const auto options = impl.sessionOptions;
        for (const auto& [name, value] : options)
            SetSessionOption(name, value);
    } catch (...) {
        // A failed option closes the connection, so no half-configured session stays open.
        Disconnect();
        throw;
    }
}

void TUniConnection::Disconnect() noexcept
{
    if (!m_impl)
        return;
    // The pending fetch, the type cache and the local_infile answer all belong to the old session
    // and are cleared with it; -1 means the server has not been asked yet.
    m_impl->pgFetchAhead = TPgFetchAhead{};
    m_impl->pg.reset();
    m_impl->my.reset();
    m_impl->pgTypes.clear();
    m_impl->pgTypesLoaded = false;
    m_impl->infile.active = false;
    m_impl->localInfile = -1;
}

bool TUniConnection::LocalInfileAllowed()
{
    if (!IsMySQL() || !Connected())
        return false;
    auto& impl = Impl();
    if (impl.localInfile >= 0)
        return impl.localInfile == 1;
    // Set to 0 before asking, so a failed query answers false and is not repeated for this
    // connection.
    impl.localInfile = 0;
    try {
        impl.MyQuery("SELECT @@GLOBAL.local_infile");
        MyResultPtr result{mysql_store_result(impl.my.get())};
        MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
        // Only the text "1" allows loading; "0" or a missing row refuses it.
        impl.localInfile = row && row[0] && Trim(row[0]) == "1" ? 1 : 0;
        if (impl.localInfile == 0)
            LogInfo("The MySQL server " + Description() +
                    " does not allow LOAD DATA LOCAL INFILE (local_infile is OFF): rows go as multi-row inserts.");
    } catch (const std::exception& e) {
        LogInfo("The MySQL server " + Description() + " does not say whether it allows LOAD DATA LOCAL INFILE (" +
                e.what() + "): rows go as multi-row inserts.");
    }
    return impl.localInfile == 1;
}

bool TUniConnection::Connected() const
{
    if (!m_impl)
        return false;
    // A PostgreSQL handle can exist yet be broken, in which case PQstatus makes this false; for
    // MySQL only the handle's presence counts.
    if (m_impl->pg)
        return PQstatus(m_impl->pg.get()) == CONNECTION_OK;
    return m_impl->my != nullptr;
}

std::string TUniConnection::ServerVersion() const
{
    if (!m_impl)
        return {};
    if (m_impl->pg) {
        const char* version = PQparameterStatus(m_impl->pg.get(), "server_version");
        return version ? version : "";
    }
    if (m_impl->my)
        return mysql_get_server_info(m_impl->my.get());
    return {};
}

// libpq starts no new command while a result is pending, so every PostgreSQL access through here
// first settles any fetch sent ahead.
PGconn* TUniConnection::TImpl::RequirePg()
{
    if (!pg)
        throw EDatabaseError("Connection is not open");
    SettlePgFetch();
    return pg.get();
}

// For rows 500 and cursor "c1" this sends "FETCH 500 FROM c1" without waiting. The RequirePg call
// settles any earlier fetch, so at most one is ever in flight. The cursor name is inserted
// unquoted.
void TUniConnection::TImpl::SendPgFetch(const std::string& cursorName, int rows)
{
    PGconn* conn = RequirePg();
    const std::string sql = "FETCH " + std::to_string(rows) + " FROM " + cursorName;
    if (PQsendQuery(conn, sql.c_str()) != 1)
        ThrowPgError(conn, nullptr);
    pgFetchAhead.sent = true;
    pgFetchAhead.cursorName = cursorName;
    pgFetchAhead.result.reset();
    pgFetchAhead.error.clear();
    pgFetchAhead.sqlState.clear();
}

// Keeps the first result and discards the rest until PQgetResult returns null, as libpq requires.
// Being noexcept, it turns errors into stored text for TakePgFetch to raise.
void TUniConnection::TImpl::SettlePgFetch() noexcept
{
    if (!pgFetchAhead.sent || !pg)
        return;
    pgFetchAhead.sent = false;
    PGconn* conn = pg.get();
    PgResultPtr result{PQgetResult(conn)};
    while (PGresult* extra = PQgetResult(conn))
        PQclear(extra);
    if (result && PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        pgFetchAhead.result = std::move(result);
        return;
    }
    try {
        ThrowPgError(conn, result.get());
    } catch (const EUniError& error) {
        pgFetchAhead.error = error.what();
        pgFetchAhead.sqlState = error.SqlState();
    }
    // The error text marks the fetch as failed for its cursor.
    if (pgFetchAhead.error.empty())
        pgFetchAhead.error = "Unknown PostgreSQL error";
}

PgResultPtr TUniConnection::TImpl::TakePgFetch(const std::string& cursorName)
{
    SettlePgFetch();
    // A waiting result for another cursor stays untouched; the request raises instead.
    if (pgFetchAhead.cursorName != cursorName || (!pgFetchAhead.result && pgFetchAhead.error.empty()))
        throw EDatabaseError("No fetch is waiting for cursor " + cursorName);
    pgFetchAhead.cursorName.clear();
    // The cursor name is cleared first, and the error text is emptied as it is raised, so each
    // outcome is delivered only once.
    if (!pgFetchAhead.error.empty())
        throw EUniError(std::exchange(pgFetchAhead.error, std::string()), 0, pgFetchAhead.sqlState);
    return std::move(pgFetchAhead.result);
}

// Acts only on its own cursor; settling drains the connection before the slot is reset.
void TUniConnection::TImpl::DropPgFetch(const std::string& cursorName) noexcept
{
    if (pgFetchAhead.cursorName != cursorName)
        return;
    SettlePgFetch();
    pgFetchAhead = TPgFetchAhead{};
}

MYSQL* TUniConnection::TImpl::RequireMy() const
{
    if (!my)
        throw EDatabaseError("Connection is not open");
    return my.get();
}

// The extended protocol takes exactly one statement per call, so a text holding several
// statements fails instead of running as one implicit transaction.
PgResultPtr TUniConnection::TImpl::PgExec(const std::string& sql, int paramCount, const char* const* values,
                                          const int* lengths, const int* formats)
{
    PGconn* conn = RequirePg();
    PgResultPtr result{PQexecParams(conn, sql.c_str(), paramCount, nullptr, values, lengths, formats, 0)};
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    ThrowPgError(conn, result.get());
}

void TUniConnection::TImpl::MyQuery(const std::string& sql)
{
    MYSQL* conn = RequireMy();
    if (mysql_real_query(conn, sql.data(), sql.size()) != 0)
        ThrowMyError(conn);
}

TFieldType TUniConnection::TImpl::PgColumnType(unsigned oid, int typmod, unsigned& baseOid, int& baseTypmod)
{
    // The whole pg_type catalogue is loaded on first use. It is reloaded only when an oid of 10000
    // or above is missing from the cache, such as a type created after the load; lower oids never
    // trigger a reload.
    constexpr unsigned kFirstUnpinnedOid = 10000;
    baseOid = oid;
    baseTypmod = typmod;
    auto known = [&](unsigned id) { return pgTypes.find(id) != pgTypes.end(); };
    if (oid >= kFirstUnpinnedOid || !pgTypesLoaded) {
        if (!pgTypesLoaded || !known(oid)) {
            auto result = PgExec("select oid, typtype, typcategory, typbasetype, typtypmod from pg_catalog.pg_type");
            pgTypes.clear();
            for (int row = 0; row < PQntuples(result.get()); ++row) {
                TPgTypeEntry entry;
                entry.typtype = *PQgetvalue(result.get(), row, 1);
                entry.category = *PQgetvalue(result.get(), row, 2);
                entry.baseOid = static_cast<unsigned>(std::strtoul(PQgetvalue(result.get(), row, 3), nullptr, 10));
                entry.baseTypmod = std::atoi(PQgetvalue(result.get(), row, 4));
                pgTypes[static_cast<unsigned>(std::strtoul(PQgetvalue(result.get(), row, 0), nullptr, 10))] = entry;
            }
            pgTypesLoaded = true;
        }
    }
    constexpr int kMaxDomainDepth = 32;
    // Walks a domain chain down to its base type, for at most 32 levels. Each step follows
    // typbasetype until a type that is not a domain ('d') is reached.
    for (int depth = 0; depth < kMaxDomainDepth; ++depth) {
        const auto found = pgTypes.find(baseOid);
        if (found == pgTypes.end() || found->second.typtype != 'd')
            break;
        // A column's own typmod wins; otherwise it comes from the first domain on the chain that
        // has one.
        if (baseTypmod < 0)
            baseTypmod = found->second.baseTypmod;
        baseOid = found->second.baseOid;
    }
    const auto found = pgTypes.find(baseOid);
    // Category 'A' marks an array type.
    const bool isArray = found != pgTypes.end() && found->second.category == 'A';
    return PgFieldType(baseOid, baseTypmod, isArray);
}

std::int64_t TUniConnection::ExecSQL(const std::string& sql)
{
    auto& impl = Impl();
    if (impl.pg)
        return PgAffectedRows(impl.PgExec(sql).get());
    MYSQL* conn = impl.RequireMy();
    impl.MyQuery(sql);
    std::int64_t affected = 0;
    // A positive field count means the statement returned rows. They must be stored and freed, and
    // their number becomes the answer.
    if (mysql_field_count(conn) > 0) {
        MyResultPtr rows{mysql_store_result(conn)};
        if (!rows)
            ThrowMyError(conn);
        affected = static_cast<std::int64_t>(mysql_num_rows(rows.get()));
    } else {
        // An error value of all ones turns into -1 after the cast and is answered as 0 below.
        affected = static_cast<std::int64_t>(mysql_affected_rows(conn));
    }
    DrainMyResults(conn);
    return affected < 0 ? 0 : affected;
}

unsigned TUniConnection::WarningCount() const
{
    return m_impl && m_impl->my ? mysql_warning_count(m_impl->my.get()) : 0;
}

void TUniConnection::SetSessionOption(const std::string& name, const std::string& value)
{
    // The name goes unquoted into SET, hence the check.
    if (!IsPlainIdentifier(name))
        throw EDatabaseError("Invalid session option name: " + name);
    auto& impl = Impl();
    bool stored = false;
    // Every matching entry is updated, and the option is stored even while disconnected so that
    // Connect can replay it.
    for (auto& [key, current] : impl.sessionOptions)
        if (EqualsIgnoreCase(key, name)) {
            current = value;
            stored = true;
        }
    if (!stored)
        impl.sessionOptions.emplace_back(name, value);
    if (!Connected())
        return;
    if (IsPostgreSQL())
        ExecSQL("SET " + name + " TO " + QuoteString(value));
    else
        ExecSQL("SET SESSION " + name + " = " + QuoteString(value));
}

std::string TUniConnection::EscapeString(std::string_view text) const
{
    std::string out;
    AppendEscaped(out, text);
    return out;
}

void TUniConnection::AppendEscaped(std::string& out, std::string_view text) const
{
    auto& impl = Impl();
    const std::size_t start = out.size();
    // 2n+1 bytes is the most either library writes. In PostgreSQL "O'Brien" (7 bytes) reserves 15
    // and comes back as "O''Brien", 8 bytes, after which out is cut to that length.
    out.resize(start + text.size() * 2 + 1);
    if (impl.pg) {
        int error = 0;
        const std::size_t length =
            PQescapeStringConn(impl.pg.get(), out.data() + start, text.data(), text.size(), &error);
        if (error != 0) {
            // On failure, out is restored to its previous length before raising.
            out.resize(start);
            ThrowPgError(impl.pg.get(), nullptr);
        }
        out.resize(start + length);
        return;
    }
    // Connector/C follows the session's NO_BACKSLASH_ESCAPES mode here (quotes doubled then).
    const unsigned long length = mysql_real_escape_string(impl.RequireMy(), out.data() + start, text.data(), text.size());
    out.resize(start + length);
}

std::string TUniConnection::QuoteString(std::string_view text) const
{
    return "'" + EscapeString(text) + "'";
}

void TUniConnection::StartTransaction(TIsolationLevel level, bool readOnly)
{
    auto& impl = Impl();
    const std::string isolation = IsolationText(level);
    if (impl.pg) {
        std::string sql = "BEGIN";
        if (!isolation.empty())
            sql += " ISOLATION LEVEL " + isolation;
        if (readOnly)
            sql += " READ ONLY";
        ExecSQL(sql);
        return;
    }
    // Raises "Connection is not open" when neither handle exists. On MySQL, SET TRANSACTION
    // applies only to the transaction started next.
    impl.RequireMy();
    if (!isolation.empty())
        ExecSQL("SET TRANSACTION ISOLATION LEVEL " + isolation);
    ExecSQL(readOnly ? "START TRANSACTION READ ONLY" : "START TRANSACTION");
}

void TUniConnection::Commit() { ExecSQL("COMMIT"); }

void TUniConnection::Rollback() { ExecSQL("ROLLBACK"); }

bool TUniConnection::InTransaction() const
{
    if (!m_impl)
        return false;
    // Active, in-transaction and failed-transaction states all count, since a failed transaction
    // still needs a rollback.
    if (m_impl->pg)
        return PQtransactionStatus(m_impl->pg.get()) != PQTRANS_IDLE &&
               PQtransactionStatus(m_impl->pg.get()) != PQTRANS_UNKNOWN;
    if (m_impl->my) {
        unsigned int status = 0;
        // Read from the server status flags of the last reply; false when they cannot be read.
        if (mariadb_get_infov(m_impl->my.get(), MARIADB_CONNECTION_SERVER_STATUS, &status) == 0)
            return (status & SERVER_STATUS_IN_TRANS) != 0;
    }
    return false;
}

std::string TUniConnection::Description() const
{
    std::string text;
    if (!m_username.empty())
        text += m_username + "@";
    if (!m_server.empty())
        text += m_server + ":";
    if (m_port > 0)
        text += std::to_string(m_port) + ":";
    text += m_database;
    // "app@db1:5433:sales" keeps every part. With no port or database, "app@db1:" loses its
    // trailing colon to become "app@db1".
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    return text;
}

void CopyConnectionSettings(const TUniConnection& from, TUniConnection& to)
{
    to.SetProviderName(from.ProviderName());
    to.SetServer(from.Server());
    to.SetPort(from.Port());
    to.SetUsername(from.Username());
    to.SetPassword(from.Password());
    to.SetDatabase(from.Database());
    to.SetLoginPrompt(false);
    to.SetLimits(from.Limits());
    to.SpecificOptions() = from.SpecificOptions();
    // Session options are copied so that the target's Connect replays them, such as sql_mode.
    // Impl() raises if either object was moved from.
    to.Impl().sessionOptions = from.Impl().sessionOptions;
}

TUniConnection ConnectSibling(const TUniConnection& connection)
{
    TUniConnection sibling(connection.ProviderName());
    CopyConnectionSettings(connection, sibling);
    sibling.Connect();
    // Returned by move; the TImpl, and with it the registered infile state, keeps its address.
    return sibling;
}

}  // namespace corvantis
