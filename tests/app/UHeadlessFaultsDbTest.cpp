// The headless program on a bad day: damaged session files, misspelt parameters, a port that speaks
// another protocol, signals during a run, passwords in the process list, a rejected-row folder that
// cannot be written, two runs that share a table name.
#include "base/UMyIniFile.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "support/UTempDir.h"
#include "support/UTestServers.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One run of the executable in the background, its standard error in a file.
class TProgram {
public:
    TProgram(const std::vector<std::string>& environment, const std::vector<std::string>& arguments,
             const std::string& stderrFile)
    {
        std::vector<std::string> argv = {"env"};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back(CORVANTIS_EXE);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> raw;
        for (auto& text : argv)
            raw.push_back(text.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "env", &actions, nullptr, raw.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TProgram()
    {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    // The exit code, 128 + the signal that ended it, or -1 when it is still running after the wait.
    int Wait(int seconds = 120)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // The program's own command line as ps and /proc show it.
    std::string CommandLine() const { return ReadTextFileIfExists("/proc/" + std::to_string(m_pid) + "/cmdline"); }

private:
    pid_t m_pid = -1;
    bool m_done = false;
};

class HeadlessFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_name = RandomSchemaName();
        m_pgServer = *PostgresServer();
        m_myServer = *MysqlServer();
        m_pg = ConnectTestServer("PostgreSQL", m_pgServer);
        m_my = ConnectTestServer("MySQL", m_myServer);
        m_pg->ExecSQL("create schema " + m_name);
        m_my->ExecSQL("create database " + m_name + " character set utf8mb4");
        m_ready = true;
    }

    void TearDown() override
    {
        if (!m_ready)
            return;
        m_pg->ExecSQL("drop schema if exists " + m_name + " cascade");
        m_my->ExecSQL("drop database if exists " + m_name);
    }

    std::vector<std::string> Environment() const
    {
        return {"HOME=" + m_dir.File("home"), "XDG_CONFIG_HOME=" + m_dir.File("home/.config"),
                "XDG_DOCUMENTS_DIR=" + Documents()};
    }
    std::string Documents() const { return m_dir.File("documents"); }

    std::vector<std::string> Logon(bool passwords = true) const
    {
        std::vector<std::string> arguments = {
            "postgres_server=" + m_pgServer.host, "postgres_port=" + std::to_string(m_pgServer.port),
            "postgres_username=" + m_pgServer.user, "postgres_database=" + m_pgServer.database,
            "mysql_server=" + m_myServer.host, "mysql_port=" + std::to_string(m_myServer.port),
            "mysql_username=" + m_myServer.user, "mysql_database=" + m_name};
        if (passwords) {
            arguments.push_back("postgres_password=" + m_pgServer.password);
            arguments.push_back("mysql_password=" + m_myServer.password);
        }
        return arguments;
    }

    std::unique_ptr<TProgram> Start(const std::vector<std::string>& arguments, const std::string& name = "run",
                                    std::vector<std::string> environment = {})
    {
        for (const auto& entry : Environment())
            environment.push_back(entry);
        return std::make_unique<TProgram>(environment, arguments, m_dir.File(name + ".stderr"));
    }

    // Runs to the end; keeps the log and standard error.
    int Run(std::vector<std::string> arguments, const std::string& name = "run",
            const std::vector<std::string>& environment = {})
    {
        arguments.push_back("logfile=" + LogFile(name));
        auto program = Start(arguments, name, environment);
        const int code = program->Wait();
        Collect(name);
        return code;
    }

    void Collect(const std::string& name)
    {
        m_log = ReadTextFileIfExists(LogFile(name));
        m_stderr = ReadTextFileIfExists(m_dir.File(name + ".stderr"));
    }

    std::string LogFile(const std::string& name) const { return m_dir.File(name + ".log"); }

    std::string Session(const std::string& file, const std::string& load)
    {
        WriteFileAtomically(m_dir.File(file), "[Load]\r\n" + load);
        return m_dir.File(file);
    }

    std::string TableSession(const std::string& schema, const std::string& source, const std::string& dest,
                             const std::string& loadType = "0")
    {
        return Session(dest + ".uld", "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" +
                                          schema + "\r\nSourceTable=" + source + "\r\nDestSchema=" + m_name +
                                          "\r\nDestTable=" + dest + "\r\nLoadType=" + loadType +
                                          "\r\nErrorsToAllow=0\r\n");
    }

    // rows rows of (id, n) in PostgreSQL; every badEvery-th n is no number. The MySQL table takes ints.
    void Table(const std::string& schema, const std::string& source, const std::string& dest, int rows,
               int badEvery = 0, const std::string& badText = "abc")
    {
        const std::string bad = badEvery > 0 ? "g % " + std::to_string(badEvery) + " = 0" : "false";
        m_pg->ExecSQL("create table " + schema + "." + source + " (id int primary key, n text)");
        m_pg->ExecSQL("insert into " + schema + "." + source + " select g, case when " + bad + " then '" + badText +
                      "' || g else g::text end from generate_series(1," + std::to_string(rows) + ") g");
        m_my->ExecSQL("create table " + m_name + "." + dest + " (id int primary key, n int)");
    }

    long long MyCount(const std::string& table)
    {
        TUniQuery q(m_my.get());
        q.SetSQL("select count(*) from " + m_name + "." + table);
        q.Open();
        return q.Field(0).AsLargeInt();
    }

    // The destination table sleeps for `seconds` while it takes a row whose id meets the condition.
    void SleepAtRows(const std::string& table, const std::string& condition, double seconds)
    {
        m_my->ExecSQL("create trigger " + m_name + "." + table + "_slow before insert on " + m_name + "." + table +
                      " for each row begin if " + condition + " then do sleep(" + std::to_string(seconds) +
                      "); end if; end");
    }

    // Waits (at most a minute) until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1200; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static mode_t FileMode(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    TTempDir m_dir;
    std::string m_name;
    TServerSettings m_pgServer;
    TServerSettings m_myServer;
    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_my;
    std::string m_log;
    std::string m_stderr;
    bool m_ready = false;
};

// A damaged session file is refused before any logon (the logon values here lead nowhere, which
// would be exit code 3), with the file and the key named.
TEST_F(HeadlessFaults, DamagedSessionFileIsRefusedBeforeTheLogon)
{
    const std::string session = Session("cut.uld", "ConvertType=TableToTable\r\nSourceType=Table\r\nSourceSch");
    EXPECT_EQ(Run({"session=" + session, "server=127.0.0.1", "port=1", "username=u", "password=p"}), 2) << m_stderr;
    const std::string reason =
        "invalid session file: " + session + ": the key SourceTable is missing from [Load] (is the file cut short?)";
    EXPECT_THAT(m_stderr, HasSubstr(reason));
    EXPECT_THAT(m_log, HasSubstr("[error]\t" + reason));
    EXPECT_THAT(m_log, Not(HasSubstr("Can not via cmd login")));
}

// A misspelt parameter stops the run with the name meant; logon values and nothing to run say so.
TEST_F(HeadlessFaults, MisspeltParameterAndNothingToRun)
{
    EXPECT_EQ(Run({"sesion=orders.uld"}), 3);
    EXPECT_THAT(m_stderr, HasSubstr("unknown parameter \"sesion\" (did you mean \"session\"?)"));
    EXPECT_EQ(Run(Logon()), 0) << m_stderr;
    EXPECT_THAT(m_stderr, HasSubstr("the logon succeeded; nothing to run"));
}

// A port that answers with the other server's protocol ends the logon within the connect timeout.
TEST_F(HeadlessFaults, APortSpeakingAnotherProtocolEndsTheLogon)
{
    std::filesystem::create_directories(m_dir.File("home/.config/Corvantis"));
    WriteFileAtomically(m_dir.File("home/.config/Corvantis/config.ini"), "[Connection]\r\nConnectTimeout=3\r\n");
    std::vector<std::string> mysqlOnPostgres = Logon();
    mysqlOnPostgres.push_back("mysql_port=" + std::to_string(m_pgServer.port));
    mysqlOnPostgres.insert(mysqlOnPostgres.begin(), mysqlOnPostgres.back());   // the first occurrence wins
    EXPECT_EQ(Run(mysqlOnPostgres), 3) << m_stderr;
    EXPECT_THAT(m_stderr, HasSubstr("Can not via cmd login database " + m_name));
    std::vector<std::string> postgresOnMysql = Logon();
    postgresOnMysql.insert(postgresOnMysql.begin(), "postgres_port=" + std::to_string(m_myServer.port));
    EXPECT_EQ(Run(postgresOnMysql), 3) << m_stderr;
    EXPECT_THAT(m_stderr, HasSubstr("Can not via cmd login database " + m_pgServer.database));
}

// SIGTERM stops the run after the current row: the rows so far are in the table and the log's count
// is theirs, the summary is written, the exit code is 1.
TEST_F(HeadlessFaults, SigtermStopsTheRunWithItsSummary)
{
    constexpr int kRows = 20000;
    Table(m_name, "big", "big", kRows);
    SleepAtRows("big", "new.id % 1000 = 0", 0.3);
    std::vector<std::string> arguments = Logon();
    arguments.push_back("session=" + TableSession(m_name, "big", "big"));
    arguments.push_back("logfile=" + LogFile("term"));
    auto program = Start(arguments, "term");
    ASSERT_TRUE(WaitFor([&] { return MyCount("big") >= 1000; }));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 1);
    Collect("term");
    const long long inTable = MyCount("big");
    EXPECT_LT(inTable, kRows);
    EXPECT_THAT(m_stderr, HasSubstr("SIGTERM received"));
    EXPECT_THAT(m_log, HasSubstr("] " + std::to_string(inTable) + " records    Elapsed: "));
    EXPECT_THAT(m_log, HasSubstr("] Stopped\r\n"));
    EXPECT_THAT(m_log, HasSubstr("] Total Convert Records: " + std::to_string(inTable) + "\r\n"));
    EXPECT_THAT(m_stderr, HasSubstr(std::to_string(inTable) + " rows converted; stopped by a signal (exit code 1)"));
    EXPECT_EQ(FileMode(LogFile("term")), 0600u);
}

// While a run waits for the server, ps shows no password given on the command line, and a second
// SIGTERM ends the program at once.
TEST_F(HeadlessFaults, NoPasswordInTheProcessListAndASecondSignalEndsAtOnce)
{
    Table(m_name, "t", "t", 10);
    auto locker = ConnectTestServer("MySQL", m_myServer, m_name);
    locker->ExecSQL("lock tables t write");
    std::vector<std::string> arguments = Logon(false);
    arguments.push_back("mysql_password=" + m_myServer.password);
    arguments.push_back("session=" + TableSession(m_name, "t", "t"));
    auto program = Start(arguments, "locked", {"CORVANTIS_POSTGRES_PASSWORD=" + m_pgServer.password});
    // Waiting for the table lock means the logons are done and the run is under way.
    ASSERT_TRUE(WaitFor([&] {
        TUniQuery q(m_my.get());
        q.SetSQL("select count(*) from information_schema.PROCESSLIST where DB = '" + m_name +
                 "' and STATE like 'Waiting for table%'");
        q.Open();
        return q.Field(0).AsLargeInt() > 0;
    }));
    const std::string commandLine = program->CommandLine();
    EXPECT_THAT(commandLine, HasSubstr("mysql_password="));
    EXPECT_THAT(commandLine, Not(HasSubstr(m_myServer.password)));
    program->Signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(10), 128 + SIGTERM);
    locker->ExecSQL("unlock tables");
}

// Rejected rows that cannot be written are an error: the item fails and standard error says why.
TEST_F(HeadlessFaults, RejectedRowsThatCannotBeWrittenFailTheItem)
{
    Table(m_name, "w", "w", 50, 10);
    std::filesystem::create_directories(Documents());
    // A file where the rejected-row folder should be: no one can create files in it, not even root.
    WriteFileAtomically(Documents() + "/Corvantis", "not a folder");
    std::vector<std::string> arguments = Logon();
    arguments.push_back("session=" + TableSession(m_name, "w", "w"));
    EXPECT_EQ(Run(arguments), 2) << m_stderr;
    EXPECT_THAT(m_stderr, HasSubstr("Cannot create the rejected-row file"));
    EXPECT_THAT(m_log, HasSubstr("rejected rows are not in it"));
    EXPECT_THAT(m_log, Not(HasSubstr("Please see the Bad File")));
}

// Two runs at once whose sources share a table name (in two schemas) never share a rejected-row
// file: the second takes a name of its own and its log says which.
TEST_F(HeadlessFaults, TwoRunsWithTheSameTableNameKeepTheirRejectedRowsApart)
{
    const std::string schemaA = m_name + "a";
    const std::string schemaB = m_name + "b";
    m_pg->ExecSQL("create schema " + schemaA);
    m_pg->ExecSQL("create schema " + schemaB);
    struct TDropSchemas {
        TUniConnection* pg;
        std::string a, b;
        ~TDropSchemas()
        {
            pg->ExecSQL("drop schema if exists " + a + " cascade");
            pg->ExecSQL("drop schema if exists " + b + " cascade");
        }
    } drop{m_pg.get(), schemaA, schemaB};
    Table(schemaA, "t", "ta", 1000, 100, "from a ");
    Table(schemaB, "t", "tb", 10, 5, "from b ");
    SleepAtRows("ta", "new.id = 650", 5);   // the first run holds its file open meanwhile
    std::vector<std::string> first = Logon();
    first.push_back("session=" + TableSession(schemaA, "t", "ta"));
    first.push_back("logfile=" + LogFile("a"));
    auto runA = Start(first, "a");
    const std::string plain = Documents() + "/Corvantis/t_bad.csv";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(plain); }));
    std::vector<std::string> second = Logon();
    second.push_back("session=" + TableSession(schemaB, "t", "tb"));
    EXPECT_EQ(Run(second, "b"), 1) << m_stderr;
    const std::string logB = m_log;
    EXPECT_EQ(runA->Wait(), 1);
    Collect("a");
    const std::string own = Documents() + "/Corvantis/t_bad-";
    EXPECT_THAT(m_log, HasSubstr("] Rejected rows are written to " + plain + "\r\n"));
    EXPECT_THAT(logB, HasSubstr("] Rejected rows are written to " + own));
    const std::size_t at = logB.find(own);
    ASSERT_NE(at, std::string::npos);
    const std::string fileB = logB.substr(at, logB.find("\r\n", at) - at);
    const std::string rowsA = ReadTextFileIfExists(plain);
    const std::string rowsB = ReadTextFileIfExists(fileB);
    EXPECT_THAT(rowsA, Not(HasSubstr("from b")));
    EXPECT_THAT(rowsB, Not(HasSubstr("from a")));
    EXPECT_THAT(rowsA, HasSubstr("\"100\",\"from a 100\"\r\n"));
    EXPECT_THAT(rowsB, HasSubstr("\"5\",\"from b 5\"\r\n"));
    EXPECT_EQ(MyCount("ta"), 990);
    EXPECT_EQ(MyCount("tb"), 8);
    EXPECT_FALSE(std::filesystem::exists(plain + ".bak"));
    EXPECT_EQ(FileMode(fileB), 0600u);
}

// Passwords from the environment, and a workspace saved with a byte-order mark.
TEST_F(HeadlessFaults, PasswordsFromTheEnvironmentAndAWorkspaceWithAByteOrderMark)
{
    Table(m_name, "p", "p", 7);
    const std::string workspace = m_dir.File("work.txt");
    WriteFileAtomically(workspace, "\xEF\xBB\xBF" + TableSession(m_name, "p", "p") + "\r\n");
    std::vector<std::string> arguments = Logon(false);
    arguments.push_back("workspace=" + workspace);
    EXPECT_EQ(Run(arguments, "env", {"CORVANTIS_POSTGRES_PASSWORD=" + m_pgServer.password,
                                     "CORVANTIS_MYSQL_PASSWORD=" + m_myServer.password}),
              0)
        << m_stderr << m_log;
    EXPECT_EQ(MyCount("p"), 7);
}

}  // namespace
}  // namespace corvantis::test
