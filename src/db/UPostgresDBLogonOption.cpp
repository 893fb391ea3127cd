/*
 * Fills a connection from a PostgreSQL logon entry. After connecting, it logs the server and
 * client encodings and switches the client to UTF8 when the database uses UTF8 and the client does
 * not. Lookups go through a helper that turns any error into an empty answer, so a failed lookup
 * only shows as an empty name in the log.
 */
#include "db/UPostgresDBLogonOption.h"

#include "base/ULocaleInfo.h"
#include "base/ULog.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <exception>

namespace corvantis {

namespace {

constexpr int kDefaultPostgresPort = 5432;

// The first column of the first row, or "" when the statement fails or returns nothing.
std::string FirstValue(TUniConnection& connection, const std::string& sql, const std::string& databaseName = "")
{
    try {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        // Binds datname only when the statement declares it, so the same helper also runs
        // statements without parameters, such as SHOW.
        if (query.FindParam("datname"))
            query.ParamByName("datname").SetAsString(databaseName);
        query.Open();
        return query.Eof() ? "" : query.AsString(0);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

void TPostgresDBLogonOption::AssignToConnection(TUniConnection& connection) const
{
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetServer(Server());
    connection.SetDatabase(Database());
    connection.SetPort(PortNumber(kDefaultPostgresPort));
    connection.SpecificOptions().SetValue("UseUnicode", UseUnicode());
}

void TPostgresDBLogonOption::AssignFromConnection(const TUniConnection& connection)
{
    AssignFieldsFromConnection(connection);
}

void TPostgresDBLogonOption::AfterConnect(TUniConnection& connection)
{
    try {
        if (!connection.Connected())
            return;
        const std::string server = FirstValue(
            connection, "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = :datname",
            connection.Database());
        LogDebug("server encoding " + server + ".");
        const std::string client = FirstValue(connection, "SHOW CLIENT_ENCODING");
        LogDebug("client encoding " + client + ".");
        LogDebug("system language " + SystemLanguageName() + ".");
        LogDebug("use unicode " + UseUnicode() + ".");
        // Only a UTF8 server triggers a change, and an empty answer from a failed lookup also
        // returns here. Example: server UTF8 and client LATIN1 sends "set client_encoding to
        // UTF8".
        if (server != "UTF8" || client == server)
            return;
        const std::string change = "set client_encoding from " + client + " to " + server;
        // A failed switch is only logged; the connection keeps its encoding and logon goes on.
        try {
            connection.ExecSQL("set client_encoding to " + server);
            LogDebug(change + ", ok.");
        } catch (const std::exception&) {
            LogDebug(change + ", failed.");
        }
    } catch (const std::exception& error) {
        LogDebug(std::string("TPostgresDBLogonOption.AfterConnect ") + error.what());
    }
}

CORVANTIS_REGISTER_CLASS(UPostgresDBLogonOption, TPostgresDBLogonOption);

}  // namespace corvantis
