// A headless conversion whose target logon goes through the SSH tunnel, from a session file's
// [SourceDB] and [TargetDB] sections with encrypted passwords.
#include "base/UMyIniFile.h"
#include "db/UMysqlDBLogonOption.h"
#include "db/UPostgresDBLogonOption.h"
#include "db/USSHConnection.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "support/UCorvantisRun.h"
#include "support/USshTestServer.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Copies the 500 rows of a PostgreSQL table n into an empty MySQL table of the same name, with the
// MySQL logon reached through the SSH test server.
class SshRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SSH_SERVER();
        m_databases = std::make_unique<TTestDatabases>();
        m_name = m_databases->Name();
        m_config = m_dir.File("config");
        // The test process gets this directory here, and Run passes the same one to the child. A
        // host key accepted in the test is therefore in the directory the headless run reads.
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        m_my = ConnectTestServer("MySQL", *MysqlServer(), m_name);
        // The target table starts empty, so the count of 500 at the end can come only from the
        // conversion.
        m_my->ExecSQL("create table " + m_name + ".n (id int primary key, label varchar(20))");
        m_pg = ConnectTestServer("PostgreSQL", *PostgresServer());
        // The source has ids 1 to 500, labelled 'label 1' to 'label 500'.
        m_pg->ExecSQL("create table " + m_name + ".n as select g as id, 'label ' || g as label from generate_series(1, 500) g");
    }

    // Unsetting the variable keeps later tests in this process from using this test's directory.
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // The session file: a table copy, the source logon direct, the target logon through the tunnel.
    std::string WriteSession()
    {
        const std::string file = m_dir.File("n.uld");
        // LoadType=1 is Replace, in the numeric form the session check requires for a .uld file.
        WriteFileAtomically(file, "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                                  "SourceSchema=" + m_name + "\r\nSourceTable=n\r\nDestSchema=" + m_name +
                                  "\r\nDestTable=n\r\nLoadType=1\r\n");
        const auto pg = *PostgresServer();
        TPostgresDBLogonOption source;
        source.SetServer(pg.host);
        source.SetPort(std::to_string(pg.port));
        source.SetUsername(pg.user);
        source.SetPassword(pg.password);
        // With the password saved, SaveToIni writes it into the [SourceDB] section of the same
        // file. The test then checks that the plain password is not in the file.
        source.SetSavePassword(true);
        source.SetDatabase(pg.database);
        source.SaveToIni(file, "SourceDB");
        const auto my = *MysqlServer();
        const auto ssh = *SshServer();
        TMysqlDBLogonOption target;
        target.SetServer("db.behind.the.tunnel");   // not used: the tunnel's far end is the SSH host
        target.SetPort(std::to_string(my.port));
        target.SetUsername(my.user);
        target.SetPassword(my.password);
        target.SetSavePassword(true);
        target.SetDatabase(m_name);
        target.SetUseSSH(true);
        target.SSHOption().SSHHost = ssh.host;
        target.SSHOption().SSHPort = ssh.port;
        target.SSHOption().SSHUserName = ssh.user;
        target.SSHOption().SSHPassword = ssh.password;
        // The SSH password is saved too, so the headless run can open the tunnel without asking
        // for it.
        target.SSHOption().SSHSavePassword = true;
        target.SaveToIni(file, "TargetDB");
        return file;
    }

    // Runs the program on the session with its own log file and the config directory from SetUp.
    // It keeps the log (empty if none was written) and stderr for the assertions, and returns the
    // exit code.
    int Run(const std::string& session)
    {
        const TCorvantisRun run =
            RunCorvantis({"session=" + session, "logfile=" + m_dir.File("run.log")},
                         {"XDG_CONFIG_HOME=" + m_config, "XDG_DOCUMENTS_DIR=" + m_dir.File("documents")});
        m_log = ReadTextFileIfExists(m_dir.File("run.log"));
        m_stderr = run.err;
        return run.exitCode;
    }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;
    TTempDir m_dir;
    std::string m_name;
    std::string m_config;
    std::unique_ptr<TUniConnection> m_my;
    std::unique_ptr<TUniConnection> m_pg;
    std::string m_log;
    std::string m_stderr;
};

TEST_F(SshRun, UnknownHostKeyIsRefusedHeadlessThenAnAcceptedKeyCarriesTheConversion)
{
    const std::string session = WriteSession();
    const std::string text = ReadFileBytes(session);
    EXPECT_THAT(text, HasSubstr("UseSSH=1"));
    EXPECT_THAT(text, Not(HasSubstr((*SshServer()).password)));   // passwords are stored encrypted only

    // The first run meets an unknown host key and cannot ask about it, so it stops with exit code
    // 3. Its log names the key by its SHA256 fingerprint and the SSH host:port.
    EXPECT_EQ(Run(session), 3) << m_log;
    EXPECT_THAT(m_log, HasSubstr("SHA256:"));
    EXPECT_THAT(m_log, HasSubstr((*SshServer()).host + ":" + std::to_string((*SshServer()).port)));

    // A person accepts the key once; headless runs then pass through the tunnel.
    const auto ssh = *SshServer();
    TSSHConnection tunnel;
    tunnel.SetSSHHost(ssh.host);
    tunnel.SetSSHPort(ssh.port);
    tunnel.SetSSHUserName(ssh.user);
    tunnel.SetSSHPassword(ssh.password);
    // Answering true accepts the key. The second run relies on it being remembered under the
    // XDG_CONFIG_HOME set in SetUp.
    tunnel.SetHostKeyQuestion([](const std::string&) { return true; });
    // The far end of the tunnel is the MySQL port. Opening once is enough to accept the key, so
    // the tunnel is closed at once.
    tunnel.Open((*MysqlServer()).port);
    tunnel.Disconnect();

    EXPECT_EQ(Run(session), 0) << m_log << m_stderr;
    // Both the log line and the row count in MySQL must give the 500 rows of the source.
    EXPECT_THAT(m_log, HasSubstr("] 500 records"));
    TUniQuery count(m_my.get());
    count.SetSQL("select count(*) from " + m_name + ".n");
    count.Open();
    EXPECT_EQ(count.Field(0).AsLargeInt(), 500);
    // Neither the log nor stderr may contain the SSH password in plain text.
    EXPECT_THAT(m_log + m_stderr, Not(HasSubstr(ssh.password)));
}

}  // namespace
}  // namespace corvantis::test
