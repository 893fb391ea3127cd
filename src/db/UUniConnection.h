// The data-access connection: one PostgreSQL or MySQL server session, chosen by provider name.
#pragma once

#include "base/UErrors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvantis {

// The two servers this layer speaks to. Unknown means a provider name neither of them answers to.
enum class TProviderKind { Unknown, PostgreSQL, MySQL };

// "PostgreSQL" -> PostgreSQL, "MySQL" -> MySQL, compared case-insensitively; anything else Unknown.
TProviderKind ProviderKindFromName(std::string_view providerName);

// A database error with the server's own message text (what() holds only that text, trimmed of
// trailing line breaks; callers that pass it on add the statement themselves). Code() is the MySQL
// error number (0 on PostgreSQL), SqlState() the five-character SQLSTATE when the server sent one.
class EUniError : public EDatabaseError {
public:
    EUniError(const std::string& message, unsigned code, std::string sqlState)
        : EDatabaseError(message), m_code(code), m_sqlState(std::move(sqlState))
    {
    }
    unsigned Code() const noexcept { return m_code; }
    const std::string& SqlState() const noexcept { return m_sqlState; }

private:
    unsigned m_code = 0;
    std::string m_sqlState;
};

// Provider options addressed by name (names compared case-insensitively, values kept as text).
// The option read by this layer is "UseUnicode" ("True"/"False"). Text always travels as UTF-8:
// PostgreSQL sessions use client_encoding UTF8, MySQL sessions utf8mb4. The ANSI code page of this
// platform is UTF-8, so "UseUnicode" False changes nothing on the wire; writers read the option to
// choose their own binding (TOneByOneExecutor).
class TUniSpecificOptions {
public:
    void SetValue(std::string_view name, std::string value);
    // Empty when the option is absent.
    std::string Value(std::string_view name) const;
    bool Contains(std::string_view name) const;
    void Remove(std::string_view name);
    // "name=value" lines in the order the options were first set.
    std::vector<std::string> Text() const;
    // The value read as a boolean ("True"/"False", "1"/"0", "-1", "yes"/"no"); defaultValue when
    // the option is absent or not a boolean.
    bool AsBool(std::string_view name, bool defaultValue) const;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

enum class TIsolationLevel { Default, ReadCommitted, RepeatableRead, Serializable };

// How long the client waits for the server and how it notices a dead one, in seconds; 0 leaves
// the client library's own default. Keepalives are TCP keepalive probes on the connection's
// socket (PostgreSQL: the keepalives_* connection parameters; MySQL: set on the socket).
struct TConnectionLimits {
    int connectTimeout = 20;      // TCP connect and logon handshake
    int keepAliveIdle = 60;
    int keepAliveInterval = 10;
    int keepAliveCount = 6;
    int readTimeout = 3600;       // MySQL: waiting for a statement's answer
    int writeTimeout = 3600;      // MySQL: sending a statement
};

// One connection to one server. Copy is deleted, move is allowed; destruction disconnects.
//
// PostgreSQL: PQconnectdbParams with host, port, user, password, dbname, client_encoding=UTF8,
// application_name and options "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3";
// no conninfo string is ever spliced together from the settings.
// MySQL: mysql_real_connect with charset utf8mb4. LOAD DATA LOCAL INFILE is answered only by this
// layer's own handler, which serves the rows of an active TUniLoader under the name the loader
// chose and refuses every other file name; the client never reads a file from disk for the server.
//
// Errors: Connect and every statement raise EUniError with the server's message.
class TUniConnection {
public:
    TUniConnection();
    explicit TUniConnection(std::string providerName);
    ~TUniConnection();
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;
    TUniConnection(TUniConnection&& other) noexcept;
    TUniConnection& operator=(TUniConnection&& other) noexcept;

    // Settings. Changing them while connected takes effect at the next Connect.
    const std::string& ProviderName() const { return m_providerName; }
    void SetProviderName(std::string providerName);
    TProviderKind Provider() const { return m_provider; }
    bool IsPostgreSQL() const { return Provider() == TProviderKind::PostgreSQL; }
    bool IsMySQL() const { return Provider() == TProviderKind::MySQL; }

    const std::string& Server() const { return m_server; }
    void SetServer(std::string server) { m_server = std::move(server); }
    // 0 means the provider's default port (5432, 3306).
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    const std::string& Username() const { return m_username; }
    void SetUsername(std::string username) { m_username = std::move(username); }
    const std::string& Password() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }
    const std::string& Database() const { return m_database; }
    void SetDatabase(std::string database) { m_database = std::move(database); }
    // Kept for the callers that switch it off; this layer never prompts.
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool loginPrompt) { m_loginPrompt = loginPrompt; }
    // Seconds; 0 means the client library's default.
    int ConnectTimeout() const { return m_limits.connectTimeout; }
    void SetConnectTimeout(int seconds) { m_limits.connectTimeout = seconds; }
    const TConnectionLimits& Limits() const { return m_limits; }
    void SetLimits(const TConnectionLimits& limits) { m_limits = limits; }
    TUniSpecificOptions& SpecificOptions() { return m_specificOptions; }
    const TUniSpecificOptions& SpecificOptions() const { return m_specificOptions; }

    // Raises EUniError with the server's message ("Provider name is not set" / "Unknown provider
    // name: X" when the provider is neither). Connecting an open connection reconnects.
    void Connect();
    void Disconnect() noexcept;
    bool Connected() const;
    // PQparameterStatus "server_version" / mysql_get_server_info; empty while disconnected.
    std::string ServerVersion() const;

    // Runs one statement (never several: no multi-statement calls) and answers the affected rows
    // (0 for statements without a count). Rows a statement returns are discarded.
    std::int64_t ExecSQL(const std::string& sql);
    // MySQL: whether the server takes LOAD DATA LOCAL INFILE (its local_infile setting), asked once
    // per connection; a server that refuses is logged once. False on PostgreSQL, while disconnected
    // and when the server does not answer the question.
    bool LocalInfileAllowed();
    // Server warnings of the last MySQL statement (mysql_warning_count); 0 on PostgreSQL.
    unsigned WarningCount() const;

    // Runs "SET name = 'value'" (MySQL: SET SESSION) now and again after every reconnect and on
    // the private connection of a streaming MySQL query, for settings the writers need (sql_mode).
    // The name must be a plain identifier; the value is sent as an escaped string literal.
    void SetSessionOption(const std::string& name, const std::string& value);

    // The text escaped for use between single quotes, through the client library
    // (PQescapeStringConn / mysql_real_escape_string_quote); needs an open connection.
    std::string EscapeString(std::string_view text) const;
    // The same, appended to `out`.
    void AppendEscaped(std::string& out, std::string_view text) const;
    // Same, enclosed in single quotes.
    std::string QuoteString(std::string_view text) const;

    // Transactions. PostgreSQL: BEGIN [ISOLATION LEVEL ..] [READ ONLY] / COMMIT / ROLLBACK.
    // MySQL: START TRANSACTION [READ ONLY] (isolation through SET TRANSACTION) / COMMIT / ROLLBACK.
    void StartTransaction(TIsolationLevel level = TIsolationLevel::Default, bool readOnly = false);
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // "user@server:port:database" with empty parts left out, for log lines (never the password).
    std::string Description() const;

    // Internal state shared with the query, script, metadata and loader classes of this layer.
    struct TImpl;
    TImpl& Impl() const;

private:
    std::string m_providerName;
    TProviderKind m_provider = ProviderKindFromName("");   // read from m_providerName once
    std::string m_server;
    int m_port = 0;
    std::string m_username;
    std::string m_password;
    std::string m_database;
    bool m_loginPrompt = false;
    TConnectionLimits m_limits;
    TUniSpecificOptions m_specificOptions;
    std::unique_ptr<TImpl> m_impl;
};

// The settings of `from` (provider, server, port, account, database, limits, specific and session
// options) on `to`, which is not connected by this and never prompts for a logon.
void CopyConnectionSettings(const TUniConnection& from, TUniConnection& to);

// A new connection with the settings and session options of that one, connected: a tool's session
// of its own beside the shared one, a second reader of a comparison.
TUniConnection ConnectSibling(const TUniConnection& connection);

}  // namespace corvantis
