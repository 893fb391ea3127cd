// A user's bad day, run in process against the real servers: destination sessions killed mid-copy
// and at the last commit, a destination that does not come back, a source terminated mid-read, a
// deadlock, shared writers, tables without transactions, a row larger than the server takes.
// Every test checks that each row read is in the table, in the rejected-row file or counted as a
// duplicate, and that the counts are the rows in the table.
#include "app/UConvertSessionExecutor.h"

#include "app/UConvertSession.h"
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UDestTableCreation.h"
#include "base/UAppConfig.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertOutputer.h"
#include "engine/UDBConvertObjectFactory.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "support/URunSides.h"
#include "support/UTempDir.h"
#include "support/UTestServers.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kUserPassword = "fault_pw";

class RunFaultsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_name = RandomSchemaName();
        m_user = "u" + m_name.substr(2);
        const TServerSettings pg = *PostgresServer();
        const TServerSettings my = *MysqlServer();
        m_pgAdmin = ConnectTestServer("PostgreSQL", pg);
        m_myAdmin = ConnectTestServer("MySQL", my);
        m_pgAdmin->ExecSQL("create schema " + m_name);
        m_myAdmin->ExecSQL("create database " + m_name + " character set utf8mb4");
        // A user of its own, so that a test can keep it from logging on again.
        for (const char* host : {"%", "localhost", "127.0.0.1"}) {
            m_myAdmin->ExecSQL("create user '" + m_user + "'@'" + host + "' identified by '" + kUserPassword + "'");
            m_myAdmin->ExecSQL("grant all on " + m_name + ".* to '" + m_user + "'@'" + host + "'");
        }
        m_ready = true;

        m_savedConfig = AppConfig();
        TAppConfig config = m_savedConfig;
        config.connection.reconnectWait = 1;
        SetAppConfig(config);
        m_sides = std::make_unique<TRunSides>(m_dir);
        m_pg = &m_sides->Pg();
        m_my = &m_sides->My();
        TServerSettings mine = my;   // the test's own account and database
        mine.user = m_user;
        mine.password = kUserPassword;
        mine.database = m_name;
        ASSERT_NO_THROW(m_sides->Logon(pg, mine));
    }

    void TearDown() override
    {
        if (m_ready) {
            m_pgAdmin->ExecSQL("drop schema if exists " + m_name + " cascade");
            m_myAdmin->ExecSQL("drop database if exists " + m_name);
            for (const char* host : {"%", "localhost", "127.0.0.1"})
                m_myAdmin->ExecSQL("drop user if exists '" + m_user + "'@'" + host + "'");
            SetAppConfig(m_savedConfig);
        }
        m_sides.reset();
    }

    // rows rows of (id, code); every badEvery-th code is too long for the destination's varchar(20).
    void Table(const std::string& table, int rows, int badEvery = 0, const std::string& myKey = "primary key",
               const std::string& engine = "InnoDB")
    {
        const std::string bad = badEvery > 0 ? "g % " + std::to_string(badEvery) + " = 0" : "false";
        m_pgAdmin->ExecSQL("create table " + m_name + "." + table + " (id int primary key, code text)");
        m_pgAdmin->ExecSQL("insert into " + m_name + "." + table + " select g, case when " + bad +
                           " then 'far too long for the column ' || g else 'ok' || g end from generate_series(1," +
                           std::to_string(rows) + ") g");
        m_myAdmin->ExecSQL("create table " + m_name + "." + table + " (id int " + myKey +
                           ", code varchar(20)) engine=" + engine);
    }

    long long MyValue(const std::string& sql)
    {
        TUniQuery q(m_myAdmin.get());
        q.SetSQL(sql);
        q.Open();
        return q.Field(0).AsLargeInt();
    }
    long long MyCount(const std::string& table) { return MyValue("select count(*) from " + m_name + "." + table); }

    // Lines of the table's rejected-row file (its values hold no line breaks).
    long long BadRows(const std::string& table)
    {
        const std::string text = ReadTextFileIfExists(m_dir.File("documents") + "/Corvantis/" + table + "_bad.csv");
        long long rows = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
            ++rows;
        return rows;
    }

    // Kills the program's sessions (those on the test's database: a trigger runs under its definer's
    // name) once they meet the condition, a PROCESSLIST column test; waits at most 30 s for that.
    // A connection of its own, so that it may run beside the test's thread.
    bool KillWhen(const std::string& condition, bool kill = true)
    {
        auto killer = ConnectTestServer("MySQL", *MysqlServer());
        for (int i = 0; i < 600; ++i) {
            TUniQuery q(killer.get());
            q.SetSQL("select ID from information_schema.PROCESSLIST where DB = '" + m_name + "' and " + condition);
            q.Open();

            std::vector<long long> ids;
            for (; !q.Eof(); q.Next())
                ids.push_back(q.Field(0).AsLargeInt());
            q.Close();
            for (const long long id : ids)
                if (kill)
                    killer->ExecSQL("kill connection " + std::to_string(id));
            if (!ids.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The destination table sleeps while it takes the row with this id, so that a test can kill the
    // session in the middle of a statement.
    void SleepAtRow(const std::string& table, int id)
    {
        m_myAdmin->ExecSQL("create trigger " + m_name + "." + table + "_slow before insert on " + m_name + "." + table +
                           " for each row begin if new.id = " + std::to_string(id) +
                           " then do sleep(0.5); end if; end");
    }

    void LockAccount()
    {
        for (const char* host : {"%", "localhost", "127.0.0.1"})
            m_myAdmin->ExecSQL("alter user '" + m_user + "'@'" + host + "' account lock");
    }

    std::string Execute(const std::string& name, const std::string& load,
                        const std::function<void(TConvertSessionExecutor&)>& prepare = {})
    {
        const std::string file = m_dir.File(name);
        WriteFileAtomically(file, "[Load]\r\n" + load);
        auto session = CheckedCast<TConvertSession>(m_sides->SessionFactory().LoadSession(file), file, "TConvertSession");
        TLogConvertOutputer outputer(m_dir.File(name + ".log"));
        m_executor = std::make_unique<TConvertSessionExecutor>();
        m_executor->SetSession(*session);
        m_executor->SetOutputer(outputer);
        if (prepare)
            prepare(*m_executor);
        EXPECT_TRUE(m_executor->Execute());
        return ReadTextFileIfExists(m_dir.File(name + ".log"));
    }

    // Calls action once, after the loop's row number `row`.
    static void AtRow(TConvertSessionExecutor& executor, std::vector<std::pair<long long, std::function<void()>>> actions)
    {
        auto rows = std::make_shared<long long>(0);
        executor.Converter().SetProcessMessages([rows, actions] {
            ++*rows;
            for (const auto& [row, action] : actions)
                if (*rows == row)
                    action();
        });
    }

    std::string TableSession(const std::string& table, const std::string& loadType, const std::string& extra = "")
    {
        return "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_name +
               "\r\nSourceTable=" + table + "\r\nDestSchema=" + m_name + "\r\nDestTable=" + table +
               "\r\nLoadType=" + loadType + "\r\nErrorsToAllow=0\r\n" + extra;
    }

    std::string SimilarSession(const std::string& items, const std::string& dest)
    {
        return "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\nSourceSchema=" + m_name +
               "\r\nSelectedItems=" + items + "\r\nDestSchema=" + m_name + "\r\nDestTable=" + dest +
               "\r\nLoadType=1\r\nErrorsToAllow=0\r\n";
    }

    void UseWriteMode(const std::string& mode)
    {
        TAppConfig config = AppConfig();
        config.mysqlWriteMode = mode;
        SetAppConfig(config);
    }

    // Each row read is in the table, in the rejected-row file or a skipped duplicate; the count
    // the item reports is the rows in the table.
    void ExpectEveryRowAccountedFor(const std::string& table)
    {
        const TConvertStatus& status = m_executor->Converter().Status();
        EXPECT_EQ(MyCount(table) + BadRows(table) + status.Skipped, m_executor->Converter().RowsRead())
            << ReadTextFileIfExists(m_dir.File(table + ".uld.log")).substr(0, 20000);
        EXPECT_EQ(status.Converted, MyCount(table));
        EXPECT_EQ(m_executor->TotalConverted(), MyCount(table));
    }

    TTempDir m_dir;
    std::unique_ptr<TUniConnection> m_pgAdmin;
    std::unique_ptr<TUniConnection> m_myAdmin;
    std::unique_ptr<TRunSides> m_sides;
    TDBObjectFactory* m_pg = nullptr;   // m_sides'
    TDBObjectFactory* m_my = nullptr;   // m_sides'
    std::unique_ptr<TConvertSessionExecutor> m_executor;
    TAppConfig m_savedConfig;
    std::string m_name;
    std::string m_user;
    bool m_ready = false;
};

// The three ways rows reach MySQL: multi-row inserts, the bulk loader (the default where the server
// allows it), and one row at a time in transactions of 50 (Upsert).
struct TModeCase {
    const char* name;
    const char* writeMode;   // [DBImport] MysqlWriteMode
    const char* loadType;
    const char* extra;
};
const TModeCase kModes[] = {
    {"values_array", "values_array", "1", ""},
    {"loader", "", "1", ""},
    {"one_by_one", "", "3", "UpdateKey=id\r\n"},
};
constexpr int kRows = 8020;   // the last group holds 20 rows in every mode

// The destination's session is killed in the middle of a statement and again, idle, after the last
// row, before the last group is sent and committed: each time the program connects again and sends
// the rows not committed, and every row arrives once.
TEST_F(RunFaultsDb, TargetKilledMidStatementAndBeforeTheLastCommitIsConnectedAgain)
{
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.name);
        const std::string table = std::string("k_") + mode.name;
        Table(table, kRows);
        SleepAtRow(table, 2750);
        UseWriteMode(mode.writeMode);
        std::thread killer([&] { EXPECT_TRUE(KillWhen("STATE = 'User sleep'")); });
        const std::string log = Execute(table + ".uld", TableSession(table, mode.loadType, mode.extra),
                                        [&](TConvertSessionExecutor& executor) {
                                            AtRow(executor, {{kRows, [&] { KillWhen("COMMAND = 'Sleep'"); }}});
                                        });
        killer.join();
        EXPECT_EQ(MyCount(table), kRows) << log;
        EXPECT_EQ(MyValue("select count(distinct id) from " + m_name + "." + table), kRows);
        EXPECT_EQ(BadRows(table), 0);
        EXPECT_TRUE(m_executor->FailedItems().empty()) << log;
        EXPECT_THAT(log, HasSubstr("the connection to the destination was lost"));
        EXPECT_THAT(log, HasSubstr("connected again"));
        ExpectEveryRowAccountedFor(table);
    }
}

// The destination does not come back: the item stops with a clear message, the rows committed stay
// and are counted, the rows not committed are in the rejected-row file.
TEST_F(RunFaultsDb, TargetLostForGoodStopsTheItemAndKeepsEveryRowAccountedFor)
{
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.name);
        const std::string table = std::string("l_") + mode.name;
        Table(table, kRows);
        SleepAtRow(table, 2750);
        UseWriteMode(mode.writeMode);
        std::thread killer([&] {
            // Locked once the copy runs (the set-up opens connections of its own), then killed.
            EXPECT_TRUE(KillWhen("STATE = 'User sleep'", false));
            LockAccount();
            EXPECT_TRUE(KillWhen("STATE = 'User sleep'"));
        });
        const std::string log = Execute(table + ".uld", TableSession(table, mode.loadType, mode.extra));
        killer.join();
        for (const char* host : {"%", "localhost", "127.0.0.1"})
            m_myAdmin->ExecSQL("alter user '" + m_user + "'@'" + host + "' account unlock");
        EXPECT_EQ(m_executor->ItemsNotRun(), 1) << log;
        EXPECT_THAT(log, HasSubstr("The connection to the destination is lost and could not be restored"));
        EXPECT_GT(MyCount(table), 0);
        EXPECT_GT(BadRows(table), 0);
        EXPECT_LT(m_executor->Converter().RowsRead(), kRows);
        EXPECT_THAT(log, HasSubstr("] " + std::to_string(BadRows(table)) +
                                   " rows that were not committed are in the rejected-row file "));
        EXPECT_THAT(log, HasSubstr("] " + std::to_string(MyCount(table)) +
                                   " rows of this item were written to the destination before it failed."));
        EXPECT_LT(log.size(), 20000u);   // no line per row that was not sent
        ExpectEveryRowAccountedFor(table);
        ASSERT_TRUE(m_my->GetLogon().LogonFromParams(
            {"mysql_server=" + MysqlServer()->host, "mysql_port=" + std::to_string(MysqlServer()->port),
             "mysql_username=" + m_user, "mysql_password=" + std::string(kUserPassword), "mysql_database=" + m_name}));
    }
}

// The source's session is ended from the server mid-read: the item fails, and every row read before
// is in the table and counted (a run again would otherwise not know to skip them).
TEST_F(RunFaultsDb, SourceTerminatedMidReadKeepsAndCountsTheRowsRead)
{
    Table("src", kRows);
    TUniQuery pid(&m_pg->GetConnection());
    pid.SetSQL("select pg_backend_pid()");
    pid.Open();
    const std::string backend = pid.AsString(0);
    pid.Close();
    const std::string log = Execute("src.uld", TableSession("src", "1"), [&](TConvertSessionExecutor& executor) {
        AtRow(executor, {{3000, [&] { m_pgAdmin->ExecSQL("select pg_terminate_backend(" + backend + ")"); }}});
    });
    EXPECT_EQ(m_executor->ItemsNotRun(), 1) << log;
    EXPECT_GE(MyCount("src"), 3000);
    EXPECT_LT(MyCount("src"), kRows);
    EXPECT_EQ(BadRows("src"), 0);
    EXPECT_THAT(log, HasSubstr("] " + std::to_string(MyCount("src")) +
                               " rows of this item were written to the destination before it failed."));
    ExpectEveryRowAccountedFor("src");
}

// Similar tables into one: the first item fails before it prepared the shared writer (its table was
// dropped after the session was loaded); the next item prepares it, and the rows of both others arrive.
TEST_F(RunFaultsDb, SharedWriterIsPreparedByTheFirstItemThatGetsThere)
{
    Table("gone", 3);
    Table("p2", 15);
    m_pgAdmin->ExecSQL("create table " + m_name + ".p3 as select g + 100 as id, 'ok' || g as code from "
                       "generate_series(1, 5) g");
    m_myAdmin->ExecSQL("create table " + m_name + ".everyone (id int primary key, code varchar(20))");
    const std::string log = Execute("gone.uls", SimilarSession("gone,p2,p3", "everyone"), [&](TConvertSessionExecutor&) {
        m_pgAdmin->ExecSQL("drop table " + m_name + ".gone");
    });
    EXPECT_EQ(MyCount("everyone"), 20) << log;
    EXPECT_EQ(m_executor->ItemsNotRun(), 1);
    EXPECT_EQ(m_executor->TotalConverted(), 20);
    EXPECT_THAT(log, HasSubstr("] Total Convert Records: 20\r\n"));
}

// Stop during the first of three similar tables: the rows it had gathered for the shared writer
// still reach the table, and the counts are the rows in the table.
TEST_F(RunFaultsDb, StopDuringAnEarlierSimilarTableKeepsItsGatheredRows)
{
    Table("p1", 700);
    Table("p2", 10);
    m_myAdmin->ExecSQL("create table " + m_name + ".everyone (id int primary key, code varchar(20))");
    const std::string log = Execute("stop.uls", SimilarSession("p1,p2", "everyone"),
                                    [&](TConvertSessionExecutor& executor) {
                                        AtRow(executor, {{600, [&executor] { executor.Stop(); }}});
                                    });
    EXPECT_EQ(MyCount("everyone"), 600) << log;
    EXPECT_EQ(m_executor->TotalConverted(), 600);
    EXPECT_EQ(m_executor->ItemsAttempted(), 1);
    EXPECT_THAT(log, HasSubstr("] Stopped\r\n"));
}

// one_by_one (Update) meets a deadlock with another session: the server undoes the program's open
// transaction, whose rows are sent again, so that none of them is lost though all were counted.
TEST_F(RunFaultsDb, OneByOneDeadlockSendsTheUndoneTransactionAgain)
{
    constexpr int kUpdated = 100;
    m_pgAdmin->ExecSQL("create table " + m_name + ".t (id int primary key, code text)");
    m_pgAdmin->ExecSQL("insert into " + m_name + ".t select g, 'new' || g from generate_series(1," +
                       std::to_string(kUpdated) + ") g");
    m_myAdmin->ExecSQL("create table " + m_name + ".t (id int primary key, code varchar(20))");
    m_myAdmin->ExecSQL("insert into " + m_name + ".t select seq, concat('old', seq) from seq_1_to_" +
                       std::to_string(kUpdated));
    // Heavier than the program's transaction, so that the server picks the program's to undo.
    m_myAdmin->ExecSQL("create table " + m_name + ".ballast (id int primary key, n int)");
    m_myAdmin->ExecSQL("insert into " + m_name + ".ballast select seq, 0 from seq_1_to_5000");
    auto blocker = ConnectTestServer("MySQL", *MysqlServer(), m_name);
    blocker->ExecSQL("start transaction");
    blocker->ExecSQL("update ballast set n = n + 1");
    blocker->ExecSQL("select * from t where id = 40 for update");
    std::thread deadlock([&] {
        // Once the program waits for row 40, the blocker asks for row 10, which the program holds.
        KillWhen("STATE = 'Updating' and TIME_MS > 100", false);
        try {
            blocker->ExecSQL("update t set code = 'blocker' where id = 10");
        } catch (const std::exception&) {
        }
        blocker->ExecSQL("rollback");
    });
    const std::string log = Execute("t.uld", TableSession("t", "2", "UpdateKey=id\r\n"));
    deadlock.join();
    EXPECT_THAT(log, HasSubstr("the server undid the open transaction"));
    EXPECT_EQ(MyValue("select count(*) from " + m_name + ".t where code = concat('new', id)"), kUpdated) << log;
    EXPECT_EQ(BadRows("t"), 0);
    EXPECT_TRUE(m_executor->FailedItems().empty()) << log;
    EXPECT_EQ(m_executor->Converter().Status().Converted, kUpdated);
}

// A table without transactions keeps the rows of a failed multi-row insert that came before the
// failing row: they are not sent a second time, with or without a key.
TEST_F(RunFaultsDb, TableWithoutTransactionsGetsNoRowTwice)
{
    for (const char* key : {"primary key", ""}) {
        SCOPED_TRACE(key);
        const std::string table = std::string("m") + (*key ? "_key" : "_plain");
        Table(table, 1200, 300, key, "MyISAM");
        const std::string log = Execute(table + ".uld", TableSession(table, "0"));
        EXPECT_EQ(MyCount(table), 1196) << log;
        EXPECT_EQ(MyValue("select count(distinct id) from " + m_name + "." + table), 1196);
        EXPECT_EQ(BadRows(table), 4);
        ExpectEveryRowAccountedFor(table);
    }
}

// One value larger than the server's max_allowed_packet: only its row fails, with a message naming
// the setting; the others arrive, and the log holds no copy of the large value.
TEST_F(RunFaultsDb, ARowLargerThanThePacketLimitFailsAloneWithTheSettingNamed)
{
    const long long limit = MyValue("select @@global.max_allowed_packet");
    ASSERT_LE(limit, 64LL * 1024 * 1024) << "the test servers' max_allowed_packet was raised";
    m_pgAdmin->ExecSQL("create table " + m_name + ".big (id int primary key, body text)");
    m_pgAdmin->ExecSQL("insert into " + m_name + ".big select g, case when g = 7 then repeat('x', " +
                       std::to_string(limit + 1024 * 1024) + ") else 'small' || g end from generate_series(1, 30) g");
    m_myAdmin->ExecSQL("create table " + m_name + ".big (id int primary key, body longtext)");
    const std::string log = Execute("big.uld", TableSession("big", "1"));
    EXPECT_EQ(MyCount("big"), 29);
    EXPECT_EQ(BadRows("big"), 1);
    EXPECT_THAT(log, HasSubstr("max_allowed_packet"));
    EXPECT_LT(log.size(), 100000u);
    EXPECT_THAT(log, Not(HasSubstr("the connection to the destination was lost")));
    ExpectEveryRowAccountedFor("big");
}

// A row window that starts beyond the source's last row fails the item with its own message.
TEST_F(RunFaultsDb, SkipRowsBeyondTheSourceFailsTheItem)
{
    Table("few", 10);
    const std::string log =
        Execute("few.uld", TableSession("few", "1", "LoadRowsType=Part\r\nSkipRows=50\r\nLoadRows=5\r\n"));
    EXPECT_EQ(m_executor->ItemsNotRun(), 1);
    EXPECT_THAT(log, HasSubstr("Error: Skip rows (50) >= Total rows (10)"));
    EXPECT_EQ(MyCount("few"), 0);
}

}  // namespace
}  // namespace corvantis::test
