// Verification after load against the real servers: a correct copy verifies clean, one changed value
// is found in its column, a table that held rows before is checked by its count, and the headless
// run turns a difference into exit code 1.
#include "app/UConvertSession.h"
#include "app/UConvertSessionExecutor.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "engine/UConvertOutputer.h"
#include "support/UCorvantisRun.h"
#include "support/URunSides.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The run log's outputer, with a hook that acts when an item's rows are written and before the
// item is verified.
class THookedOutputer : public TLogConvertOutputer {
public:
    using TLogConvertOutputer::TLogConvertOutputer;
    std::function<void()> AfterItem;
    void HandleEnd() override
    {
        TLogConvertOutputer::HandleEnd();
        if (AfterItem)
            AfterItem();
    }
};

// Every kind of value the comparison treats apart, and a row of NULLs.
constexpr const char* kMixed =
    "create table %S.mixed (id int primary key, i bigint, n numeric(12,2), f float8, r real, b boolean, d date, "
    "t time, ts timestamp, tz timestamptz, v varchar(40), \"by\" bytea, j jsonb, bits bit(8), ch char(5), u uuid, "
    "iv interval, arr int[]);"
    "insert into %S.mixed select g, g * 1000003, g * 1.25, g * 0.1, g / 3.0, g % 2 = 0, date '2020-01-01' + g, "
    "time '10:00:00' + g * interval '1.000001 s', timestamp '2020-01-01' + g * interval '1 hour 0.000007 s', "
    "timestamptz '2020-01-01 00:00+02' + g * interval '1 min', 'text ' || g, decode(md5(g::text), 'hex'), "
    "jsonb_build_object('a', g), (g % 256)::bit(8), 'c' || g, md5(g::text)::uuid, g * interval '1 day 2 seconds', "
    "array[g, g + 1] from generate_series(1, 40) g;"
    "insert into %S.mixed (id) values (41)";

// One value changed in each column but the key, each in a row of its own, and each change one a
// careless comparison would miss: the 17th digit of a double, a microsecond, a letter's case.
constexpr const char* kChanges[] = {
    "update %S.mixed set i = i + 1 where id = 2",
    "update %S.mixed set n = n + 0.01 where id = 3",
    "update %S.mixed set f = 0.30000000000000004e0 where id = 3",
    "update %S.mixed set r = r * 2 where id = 4",
    "update %S.mixed set b = not b where id = 5",
    "update %S.mixed set d = d + interval 1 day where id = 6",
    "update %S.mixed set t = addtime(t, '00:00:00.000001') where id = 7",
    "update %S.mixed set ts = ts + interval 1 microsecond where id = 8",
    "update %S.mixed set tz = tz + interval 1 microsecond where id = 9",
    "update %S.mixed set v = upper(v) where id = 10",
    "update %S.mixed set `by` = reverse(`by`) where id = 11",
    "update %S.mixed set j = '{\"a\": 13}' where id = 12",
    "update %S.mixed set bits = bits ^ 1 where id = 13",
    "update %S.mixed set ch = 'zz' where id = 14",
    "update %S.mixed set u = '00000000-0000-0000-0000-000000000000' where id = 15",
    "update %S.mixed set iv = '1 day' where id = 16",
    "update %S.mixed set arr = '{0,0}' where id = 17",
};

std::string WithSchema(std::string text, const std::string& schema)
{
    for (std::size_t at = text.find("%S"); at != std::string::npos; at = text.find("%S", at + schema.size()))
        text.replace(at, 2, schema);
    return text;
}

class LoadVerifierDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_databases = std::make_unique<TTestDatabases>();
        m_name = m_databases->Name();
        m_pgServer = *PostgresServer();
        m_myServer = *MysqlServer();
        m_sides = std::make_unique<TRunSides>(m_dir);
        ASSERT_NO_THROW(m_sides->Logon(m_pgServer, m_myServer));
    }

    void TearDown() override { m_sides.reset(); }

    TUniConnection& Pg() { return m_sides->Pg().GetConnection(); }
    TUniConnection& My() { return m_sides->My().GetConnection(); }

    // Runs every listed table into tables the run creates in a fresh MariaDB database; answers the log.
    std::string RunAllTablesInProcess(const std::string& tables, const std::function<void()>& afterItem = {})
    {
        My().ExecSQL("drop database if exists " + m_name);
        My().ExecSQL("create database " + m_name + " character set utf8mb4");
        const std::string file = m_dir.File("all.ula");
        WriteFileAtomically(file, "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                                  "SourceSchema=" + m_name + "\r\nSelectedItems=" + tables + "\r\nDestSchema=" + m_name +
                                      "\r\nLoadType=Replace\r\nTableMaps=-1;" + tables + ";To Be Created\r\n"
                                      "VerifyAfterLoad=1\r\n");
        std::filesystem::remove(file + ".log");
        auto session = CheckedCast<TConvertSession>(m_sides->SessionFactory().LoadSession(file), file, "TConvertSession");
        THookedOutputer outputer(file + ".log");
        outputer.AfterItem = afterItem;
        m_executor = std::make_unique<TConvertSessionExecutor>();
        m_executor->SetSession(*session);
        m_executor->SetOutputer(outputer);
        EXPECT_TRUE(m_executor->Execute());
        return ReadTextFileIfExists(file + ".log");
    }

    // The people tables of a headless run: id, name, score, born.
    void People(int rows, bool withDestination = true)
    {
        Pg().ExecSQL("create table " + m_name + ".people (id int primary key, name varchar(40), score numeric(8,2), "
                     "born date)");
        Pg().ExecSQL("insert into " + m_name + ".people select g, 'name ' || g, g * 1.5, date '2000-01-01' + g "
                     "from generate_series(1, " + std::to_string(rows) + ") g");
        if (withDestination)
            My().ExecSQL("create table " + m_name + ".people (id int primary key, name varchar(40), "
                         "score decimal(8,2), born date)");
    }

    // Runs a table session through the program with [DBImport] VerifyChunkRows=7, so that the
    // fingerprints go by key ranges. Answers the exit code; keeps the log and standard error.
    int RunHeadless(const std::string& loadType, const std::string& extraLoad, std::vector<std::string> arguments,
                    bool onTerminal = false)
    {
        const std::string config = m_dir.File("config");
        std::filesystem::create_directories(config + "/Corvantis");
        WriteFileAtomically(config + "/Corvantis/config.ini", "[DBImport]\nVerifyChunkRows=7\n");
        const std::string session = m_dir.File("people.uld");
        WriteFileAtomically(session, "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                                     "SourceSchema=" + m_name + "\r\nSourceTable=people\r\nDestSchema=" + m_name +
                                         "\r\nDestTable=people\r\nLoadType=" + loadType + "\r\n" + extraLoad);
        std::filesystem::remove(m_dir.File("run.log"));
        for (const std::string& argument :
             {"session=" + session, "logfile=" + m_dir.File("run.log"), "postgres_server=" + m_pgServer.host,
              "postgres_port=" + std::to_string(m_pgServer.port), "postgres_username=" + m_pgServer.user,
              "postgres_password=" + m_pgServer.password, "postgres_database=" + m_pgServer.database,
              "mysql_server=" + m_myServer.host, "mysql_port=" + std::to_string(m_myServer.port),
              "mysql_username=" + m_myServer.user, "mysql_password=" + m_myServer.password, "mysql_database=" + m_name})
            arguments.push_back(argument);
        const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config,
                                                      "XDG_DOCUMENTS_DIR=" + m_dir.File("documents")};
        const TCorvantisRun run =
            onTerminal ? RunCorvantisOnTerminal(arguments, environment) : RunCorvantis(arguments, environment);
        m_log = ReadTextFileIfExists(m_dir.File("run.log"));
        m_stderr = run.err;
        return run.exitCode;
    }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;
    TTempDir m_dir;
    std::unique_ptr<TRunSides> m_sides;
    std::unique_ptr<TConvertSessionExecutor> m_executor;
    std::string m_name;
    TServerSettings m_pgServer;
    TServerSettings m_myServer;
    std::string m_log;
    std::string m_stderr;
};

TEST_F(LoadVerifierDb, ACorrectCopyVerifiesCleanAndEveryChangedValueIsFoundInItsColumn)
{
    for (const auto& statement : Split(WithSchema(kMixed, m_name), ';'))
        Pg().ExecSQL(statement);
    std::string log = RunAllTablesInProcess("mixed");
    EXPECT_THAT(log, HasSubstr("] Verified: 41 rows, 18 columns identical\r\n"));
    EXPECT_TRUE(m_executor->FailedItems().empty()) << log;

    log = RunAllTablesInProcess("mixed", [&] {
        for (const char* change : kChanges)
            My().ExecSQL(WithSchema(change, m_name));
    });
    EXPECT_THAT(log, HasSubstr("] Verification failed: 41 rows, 17 of 18 columns differ: i, n, f, r, b, d, t, ts, "
                               "tz, v, by, j, bits, ch, u, iv, arr\r\n"));
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);

    // Two values that changed places: every column still holds the source's values.
    log = RunAllTablesInProcess("mixed", [&] {
        My().ExecSQL(WithSchema("update %S.mixed set v = if(id = 1, 'text 2', 'text 1') where id in (1, 2)", m_name));
    });
    EXPECT_THAT(log, HasSubstr("] Verification failed: 41 rows; each column holds the source's values, but not in "
                               "the same rows\r\n"));
}

TEST_F(LoadVerifierDb, ADifferenceFailsTheItemAndTheRunEndsWithExitCodeOne)
{
    People(30);
    // A trigger that alters what is written: the copy's own counts cannot see it, the comparison does.
    My().ExecSQL("create trigger " + m_name + ".alter_name before insert on " + m_name +
                 ".people for each row set new.name = if(new.id = 23, 'altered', new.name)");
    EXPECT_EQ(RunHeadless("1", "", {"verify=1"}), 1) << m_log << m_stderr;
    EXPECT_THAT(m_log, HasSubstr("] Verification failed: 30 rows, 1 of 4 columns differ: name\r\n"));

    My().ExecSQL("drop trigger " + m_name + ".alter_name");
    EXPECT_EQ(RunHeadless("1", "", {"verify=1"}), 0) << m_log << m_stderr;
    EXPECT_THAT(m_log, HasSubstr("] Verified: 30 rows, 4 columns identical\r\n"));
}

TEST_F(LoadVerifierDb, AppendIntoATableWithEarlierRowsIsCheckedByItsCount)
{
    People(30);
    My().ExecSQL("insert into " + m_name + ".people values (100, 'earlier', 1, null), (101, 'earlier', 2, null)");
    // Asked for by the session file; the command line's verify=0 would switch it off.
    EXPECT_EQ(RunHeadless("0", "VerifyAfterLoad=1\r\n", {}), 0) << m_log << m_stderr;
    EXPECT_THAT(m_log, HasSubstr("] Verified: 30 rows (count only: the table held rows before).\r\n"));

    My().ExecSQL("delete from " + m_name + ".people");
    EXPECT_EQ(RunHeadless("0", "VerifyAfterLoad=1\r\n", {"verify=0"}), 0) << m_log << m_stderr;
    EXPECT_THAT(m_log, Not(HasSubstr("Verif")));

    // Into an empty table, Append is compared column by column.
    My().ExecSQL("delete from " + m_name + ".people");
    EXPECT_EQ(RunHeadless("0", "VerifyAfterLoad=1\r\n", {}), 0) << m_log << m_stderr;
    EXPECT_THAT(m_log, HasSubstr("] Verified: 30 rows, 4 columns identical\r\n"));
}

TEST_F(LoadVerifierDb, ARunOnATerminalShowsProgressAndAPipedRunDoesNot)
{
    People(30);
    EXPECT_EQ(RunHeadless("1", "", {"verify=1"}, true), 0) << m_log << m_stderr;
    const std::string item = "\r" + m_name + ".people: ";
    const std::size_t first = m_stderr.find(item + "0 / 30 rows  0 %  elapsed 00:00:00  remaining 00:00:00\x1b[K");
    const std::size_t last = m_stderr.find(item + "30 / 30 rows  100 %  ");
    ASSERT_NE(first, std::string::npos) << m_stderr;
    ASSERT_NE(last, std::string::npos) << m_stderr;
    EXPECT_LT(first, last);
    // The item's last line stays; the closing summary follows on a line of its own.
    const std::size_t end = m_stderr.find("\x1b[K\r\n", last);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(m_stderr.substr(end + 5), "corvantis: 1 session(s) run, 30 rows converted (exit code 0)\r\n");

    EXPECT_EQ(RunHeadless("1", "", {"verify=1"}), 0) << m_log << m_stderr;
    EXPECT_EQ(m_stderr, "corvantis: 1 session(s) run, 30 rows converted (exit code 0)\n");
}

TEST_F(LoadVerifierDb, AVerifyValueOtherThanZeroOrOneStopsTheRun)
{
    People(3);
    EXPECT_EQ(RunHeadless("1", "", {"verify=yes"}), 3);
    EXPECT_THAT(m_stderr, HasSubstr("verify=yes is not 0 or 1"));
    EXPECT_EQ(RunHeadless("1", "VerifyAfterLoad=2\r\n", {}), 2);
    EXPECT_THAT(m_stderr, HasSubstr("[Load] VerifyAfterLoad=2 is not 0 or 1"));
}

}  // namespace
}  // namespace corvantis::test
