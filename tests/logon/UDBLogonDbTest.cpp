// Headless logons, AfterConnect and the per-database object factory against the real servers.
#include "logon/UDBLogon.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "db/UDBLogonOption.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPasswordCipher.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "logon/UDBFacade.h"
#include "logon/UDBObjectFactory.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace corvantis {
namespace {

using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Opens the statement and returns the given column of the first row as text. An empty result also
// gives "", so callers cannot tell it apart from an empty value.
std::string QueryValue(TUniConnection& connection, const std::string& sql, int column = 0)
{
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? "" : query.AsString(column);
}

// The message the server gives for these settings, as the data-access layer reports it.
std::string ServerRefusal(const std::string& provider, const test::TServerSettings& server, const std::string& password)
{
    // Connects a bare connection of the given provider with these settings and returns the
    // exception text, or "connected". Tests compare the logon's wrapped message against this text
    // instead of hard-coding server wording.
    TUniConnection connection(provider);
    connection.SetServer(server.host);
    connection.SetPort(server.port);
    connection.SetUsername(server.user);
    connection.SetPassword(password);
    connection.SetDatabase(server.database);
    try {
        connection.Connect();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "connected";
}

// A [SourceDB]/[TargetDB] section as a batch file dialog leaves it in a session file.
std::string LogonSection(const std::string& section, const std::string& dbType, const test::TServerSettings& server,
                         const std::string& sshKeys = "")
{
    // Builds CRLF-separated ini text. The password is stored through EncryptPassword with
    // PasswordEncrypted=1, so the logon has to decrypt it. UseSSH becomes 1 only when sshKeys is
    // given, and those lines, each ending in "\r\n", go before Server=.
    return "[" + section + "]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=" + EncryptPassword(server.password) +
           "\r\nUseUnicode=1\r\nUseSSH=" + (sshKeys.empty() ? "0" : "1") + "\r\nDBType=" + dbType + "\r\n" +
           sshKeys + "Server=" + server.host +
           "\r\nPort=" + std::to_string(server.port) + "\r\nUsername=" + server.user + "\r\nDatabase=" +
           server.database + "\r\n";
}

void WriteFile(const std::string& fileName, const std::string& text)
{
    // Binary mode writes the "\r\n" separators exactly as built.
    std::ofstream(fileName, std::ios::binary) << text;
}

// Each test registers a memory appender on the global log in SetUp and drops the registration in
// TearDown. This lets Logged search what the logon wrote.
class DBLogonDbTest : public ::testing::Test {
protected:
    void SetUp() override { m_logs = std::make_unique<TAppenderRegistration>(TLog::Global(), m_log); }
    void TearDown() override { m_logs.reset(); }

    // Matches a substring anywhere in any logged line, not whole lines.
    bool Logged(const std::string& line) const
    {
        const auto& lines = m_log.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& logged) { return logged.find(line) != std::string::npos; });
    }

    test::TTempDir m_dir;
    TMemoryLogAppender m_log;
    // Declared after m_log, so it is destroyed first and the registration never outlives the
    // appender.
    std::unique_ptr<TAppenderRegistration> m_logs;
};

TEST_F(DBLogonDbTest, PostgresLogonFromSessionIniWithEncryptedPasswordSwitchesEncoding)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *test::PostgresServer();
    const std::string file = m_dir.File("copy.uld");
    // The file also carries a [Load] section. The logon is told which section to read.
    WriteFile(file, "[Load]\r\nConvertType=TableToTable\r\n" + LogonSection("SourceDB", "PostgreSQL", server));

    TDBLogon logon("Postgres");
    EXPECT_TRUE(logon.LogonFromIni(file, "SourceDB"));
    EXPECT_TRUE(logon.IsConnected());
    // The option holds the decrypted password, equal to the plain one in the server settings.
    EXPECT_EQ(logon.GetLogonOption().Password(), server.password);
    EXPECT_EQ(logon.GetConnection().SpecificOptions().Value("UseUnicode"), "True");
    EXPECT_EQ(logon.GetConnectionName(),
              server.user + "@" + server.host + ":" + std::to_string(server.port) + ":" + server.database);
    EXPECT_TRUE(Logged("server encoding UTF8."));
    EXPECT_TRUE(Logged("client encoding UTF8."));
    EXPECT_TRUE(Logged("use unicode True."));
    // When the client and server encodings already match, no switch is logged.
    EXPECT_FALSE(Logged("set client_encoding"));

    // A session whose encoding differs from the UTF8 database is switched back.
    logon.GetConnection().ExecSQL("set client_encoding to 'LATIN1'");
    // Running AfterConnect again on the live connection repeats the encoding check, which now
    // finds LATIN1 and sets it back to UTF8.
    logon.GetLogonOption().AfterConnect(logon.GetConnection());
    EXPECT_TRUE(Logged("set client_encoding from LATIN1 to UTF8, ok."));
    EXPECT_EQ(QueryValue(logon.GetConnection(), "SHOW CLIENT_ENCODING"), "UTF8");

    logon.Disconnect();
    EXPECT_FALSE(logon.IsConnected());
}

TEST_F(DBLogonDbTest, MysqlLogonFromParamsWithFallbacksChangesNoServerSetting)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *test::MysqlServer();
    // No test changes a GLOBAL server setting: the servers are shared with the tests running beside.
    std::string globalBefore;
    {
        const auto probe = test::ConnectTestServer("MySQL", server);
        // Stops the test if the account holds SUPER, because such an account could alter settings
        // shared with other tests.
        ASSERT_EQ(QueryValue(*probe, "select count(*) from information_schema.user_privileges where privilege_type = "
                                     "'SUPER' and grantee = concat(\"'\", substring_index(current_user(), '@', 1), "
                                     "\"'@'\", substring_index(current_user(), '@', -1), \"'\")"),
                  "0")
            << "the test account may change GLOBAL settings: start the servers with scripts/servers.sh";
        // The global packet size is read before the logon. The probe connection closes at the end
        // of this block.
        globalBefore = QueryValue(*probe, "SELECT @@global.max_allowed_packet");
    }
    // These parameters exercise the fallbacks. An empty "mysql_server=" falls back to "server=",
    // the upper-case MYSQL_PORT key is read, and the padded "mysql_username" wins over
    // "username=nobody". "postgres_database" is ignored in favour of "database", and " TRUE "
    // arrives trimmed as "true".
    const std::vector<std::string> params = {
        "session=x.uld",       "mysql_server=", "server=" + server.host, "MYSQL_PORT=" + std::to_string(server.port),
        "username=nobody",     "mysql_username= " + server.user + " ",     "password=" + server.password,
        "postgres_database=x", "database=" + server.database,            "unicode= TRUE "};
    TDBLogon logon("Mysql");
    EXPECT_TRUE(logon.LogonFromParams(params));
    EXPECT_TRUE(logon.IsConnected());
    const TDBLogonOption& option = logon.GetLogonOption();
    EXPECT_EQ(option.Server(), server.host);
    EXPECT_EQ(option.Username(), server.user);
    EXPECT_EQ(option.Database(), server.database);
    EXPECT_EQ(option.UseUnicode(), "true");
    EXPECT_EQ(logon.GetConnection().SpecificOptions().Value("UseUnicode"), "true");

    // The packet limit is read and logged, never raised on the server (which this account could
    // not do anyway), and the session goes on with the server's size.
    EXPECT_TRUE(Logged("max_allowed_packet system value: " + globalBefore));
    EXPECT_FALSE(Logged("max_allowed_packet set exception: "));
    EXPECT_EQ(QueryValue(logon.GetConnection(), "SELECT @@global.max_allowed_packet"), globalBefore);
    // The session value equals the global one, so the logon did not change it for the session
    // either.
    EXPECT_EQ(QueryValue(logon.GetConnection(), "SELECT @@session.max_allowed_packet"), globalBefore);
    EXPECT_EQ(QueryValue(logon.GetConnection(), "SELECT DATABASE()"), server.database);
}

// A port that is no port stops the logon with a message naming it, instead of connecting elsewhere.
TEST_F(DBLogonDbTest, APortOutOfRangeIsRefused)
{
    for (const char* type : {"Postgres", "Mysql"}) {
        SCOPED_TRACE(type);
        TDBLogon logon(type);
        // A port of 70000 is above 65535 and raises EConvertError with this exact text. The
        // connection stays closed.
        EXPECT_THAT([&] { logon.LogonFromParams({"server=127.0.0.1", "port=70000", "username=u", "password=p"}); },
                    ThrowsMessage<EConvertError>(StrEq("Port \"70000\" is not a port number (1 to 65535).")));
        EXPECT_FALSE(logon.IsConnected());
    }
}

TEST_F(DBLogonDbTest, WrongPasswordFailsWithTheServersMessage)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto pg = *test::PostgresServer();
    // "postgres_server" supplies the host for the Postgres logon, and the password is deliberately
    // wrong.
    const std::vector<std::string> params = {"postgres_server=" + pg.host, "port=" + std::to_string(pg.port),
                                             "username=" + pg.user, "password=wrong" + pg.password,
                                             "database=" + pg.database};
    TDBLogon postgres("Postgres");
    const std::string pgRefusal = ServerRefusal("PostgreSQL", pg, "wrong" + pg.password);
    EXPECT_THAT([&] { postgres.LogonFromParams(params); },
                ThrowsMessage<EDatabaseError>(StrEq("Can not via cmd login database " + pg.database + ". " + pgRefusal)));
    EXPECT_FALSE(postgres.IsConnected());

    auto my = *test::MysqlServer();
    const std::string file = m_dir.File("copy.uld");
    const std::string rightPassword = my.password;
    // Only the copy written to the ini file gets the wrong password.
    my.password = "wrong" + rightPassword;
    WriteFile(file, LogonSection("TargetDB", "Mysql", my));
    TDBLogon mysql("Mysql");
    const std::string myRefusal = ServerRefusal("MySQL", my, my.password);
    EXPECT_THAT([&] { mysql.LogonFromIni(file, "TargetDB"); },
                ThrowsMessage<EDatabaseError>(StrEq("Can not via ini login database " + my.database + ". " + myRefusal)));
    // Confirms the refusal is an access denial and not some other connection failure.
    EXPECT_THAT(myRefusal, ::testing::HasSubstr("Access denied"));
}

TEST_F(DBLogonDbTest, IniLogonThroughATunnelFailsAtSSHConnect)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *test::PostgresServer();
    const std::string file = m_dir.File("copy.uld");
    // Nothing listens on port 1 of this machine, so the tunnel cannot start.
    WriteFile(file, LogonSection("SourceDB", "PostgreSQL", server,
                                 "SSHHost=127.0.0.1\r\nSSHPort=1\r\nSSHUserName=nobody\r\nSSHPassword=\r\n"));
    TDBLogon logon("Postgres");
    EXPECT_THAT([&] { logon.LogonFromIni(file, "SourceDB"); },
                ThrowsMessage<EDatabaseError>(StartsWith("Can not via ini login database " + server.database +
                                                         ". At SSH connect: ")));
    EXPECT_FALSE(logon.IsConnected());
}

TEST_F(DBLogonDbTest, ObjectFactoryExecutorAndFacade)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *test::MysqlServer();
    TDBObjectFactory factory("Mysql");
    EXPECT_EQ(factory.GetTypeName(), "Mysql");
    EXPECT_EQ(factory.GetConnection().ProviderName(), "MySQL");
    // The factory's logon, its connection and its executor all share the same connection object.
    EXPECT_EQ(&factory.GetLogon().GetConnection(), &factory.GetConnection());
    EXPECT_EQ(factory.GetSqlExecutor().Connection(), &factory.GetConnection());

    const test::TTestDatabases databases(test::TTestDatabases::TSides::Mysql);
    const std::string& schema = databases.Name();
    const std::string file = m_dir.File("copy.uld");
    WriteFile(file, LogonSection("TargetDB", "Mysql", server));
    ASSERT_TRUE(factory.GetLogon().LogonFromIni(file, "TargetDB"));
    TUniSqlExecutor& executor = factory.GetSqlExecutor();
    // Execute runs newline-separated statements and returns true when all succeed.
    EXPECT_TRUE(executor.Execute("create table " + schema + ".t (id int primary key);\ninsert into " + schema +
                                 ".t values (1)"));
    // Value 2 is inserted, the duplicate 1 fails with the server's text, and 3 never runs, so the
    // table ends as "1,2".
    EXPECT_THAT([&] {
        executor.Execute("insert into " + schema + ".t values (2);\ninsert into " + schema + ".t values (1);\ninsert into " +
                         schema + ".t values (3)");
    }, ThrowsMessage<EConvertError>(StrEq("Duplicate entry '1' for key 'PRIMARY'")));
    EXPECT_EQ(QueryValue(factory.GetConnection(), "select group_concat(id order by id) from " + schema + ".t"), "1,2");

    // A lost connection is opened again before a conversion starts.
    factory.GetConnection().Disconnect();
    // EnsureConnected opens the dropped connection again, and the executor works on it straight
    // away.
    EXPECT_TRUE(factory.GetLogon().EnsureConnected());
    EXPECT_TRUE(executor.Execute("select count(*) from " + schema + ".t"));

    TDBFacade facade;
    facade.SetObjectFactory(&factory);
    EXPECT_TRUE(facade.IsConnected());
    // Logoff through the facade closes the factory's connection.
    EXPECT_TRUE(facade.Logoff());
    EXPECT_FALSE(facade.IsConnected());
}

TEST_F(DBLogonDbTest, EnsureConnectedReportsAFailedReconnection)
{
    CORVANTIS_REQUIRE_SERVERS();
    const auto server = *test::PostgresServer();
    TDBLogon logon("Postgres");
    std::vector<std::string> shown;
    // Messages go to this handler, so they can be checked rather than shown.
    logon.SetMessageHandler([&](const std::string& message) { shown.push_back(message); });
    TDBLogonOption& option = logon.GetLogonOption();
    option.SetServer(server.host);
    option.SetPort(std::to_string(server.port));
    option.SetUsername(server.user);
    option.SetPassword("wrong" + server.password);
    option.SetDatabase(server.database);
    // AssignTo carries the options onto the logon's connection and SSH connection, which
    // EnsureConnected then uses.
    option.AssignTo(logon.GetConnection(), logon.GetSSHConnection());
    EXPECT_FALSE(logon.EnsureConnected());
    // EnsureConnected returns false instead of raising, and the handler gets exactly one message,
    // the server's refusal.
    EXPECT_THAT(shown, ::testing::ElementsAre(ServerRefusal("PostgreSQL", server, "wrong" + server.password)));
}

}  // namespace
}  // namespace corvantis
