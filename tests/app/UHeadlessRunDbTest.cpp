// Session files run through the corvantis executable against the real servers.
#include "base/UMyIniFile.h"
#include "db/UPasswordCipher.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "support/UCorvantisRun.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A PostgreSQL schema and a MariaDB database of their own, and the logon arguments for both.
class HeadlessRun : public ::testing::Test {
protected:
    // The server check comes first; then m_name from the test databases names both this test's
    // PostgreSQL schema and its MariaDB database. The MySQL connection opens in that database,
    // while the PostgreSQL one uses the server's configured database.
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        m_databases = std::make_unique<TTestDatabases>();
        m_name = m_databases->Name();
        m_pgServer = *PostgresServer();
        m_myServer = *MysqlServer();
        m_pg = ConnectTestServer("PostgreSQL", m_pgServer);
        m_my = ConnectTestServer("MySQL", m_myServer, m_name);
        m_home = m_dir.File("home");
    }

    // Ten key=value logon arguments. mysql_database is the test's own name rather than the server
    // setting, so every run writes into the database SetUp made for this test.
    std::vector<std::string> LogonArguments() const
    {
        return {"postgres_server=" + m_pgServer.host, "postgres_port=" + std::to_string(m_pgServer.port),
                "postgres_username=" + m_pgServer.user, "postgres_password=" + m_pgServer.password,
                "postgres_database=" + m_pgServer.database, "mysql_server=" + m_myServer.host,
                "mysql_port=" + std::to_string(m_myServer.port), "mysql_username=" + m_myServer.user,
                "mysql_password=" + m_myServer.password, "mysql_database=" + m_name};
    }

    // Runs the executable with a home of its own; answers its exit code and keeps the run log text.
    int Run(std::vector<std::string> arguments, bool withLogon = true)
    {
        // With withLogon false the caller passes its own logon arguments or none, so a wrong value
        // or the session's own logon sections get tried.
        if (withLogon)
            for (const auto& argument : LogonArguments())
                arguments.push_back(argument);
        // HOME and the XDG folders point into the temp folder, so a run reads no real user config.
        // Its rejected-row files land under documents, where the error-limit tests look for them.
        const TCorvantisRun run = RunCorvantis(arguments, {"HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/.config",
                                                           "XDG_DOCUMENTS_DIR=" + m_dir.File("documents")});
        // m_log and m_stderr are replaced on every call, so a check always sees the latest run
        // only.
        m_log = ReadTextFileIfExists(LogFile());
        m_stderr = run.err;
        return run.exitCode;
    }

    // One fixed path shared by every run of a test; tests that need a log of one run alone remove
    // it first.
    std::string LogFile() const { return m_dir.File("run.log"); }

    // A session file in the test folder: the [Load] section with the given lines.
    std::string Session(const std::string& name, const std::string& load)
    {
        // The load text must use \r\n line ends itself and may append further sections after
        // [Load], as the logon-section tests do.
        const std::string file = m_dir.File(name);
        WriteFileAtomically(file, "[Load]\r\n" + load);
        return file;
    }

    // Row count and an md5 over the rows rendered as text, in key order.
    std::pair<long long, std::string> PgFingerprint(const std::string& table, const std::string& columns,
                                                    const std::string& where = "true")
    {
        TUniQuery q(m_pg.get());
        // concat_ws joins a row's columns with '|', string_agg joins rows with newlines in id
        // order, and md5 hashes the text. coalesce turns an empty table's NULL into '', so an
        // empty table gives (0, "").
        q.SetSQL("select count(*), coalesce(md5(string_agg(concat_ws('|'," + columns + "), E'\\n' order by id)),'') "
                 "from " + m_name + "." + table + " where " + where);
        q.Open();
        return {q.Field(0).AsLargeInt(), q.AsString(1)};
    }

    std::pair<long long, std::string> MyFingerprint(const std::string& table, const std::string& columns)
    {
        // group_concat cuts its result at group_concat_max_len, so the limit is raised first; a
        // cut list would hash differently from the PostgreSQL side.
        m_my->ExecSQL("set session group_concat_max_len = 1000000000");
        TUniQuery q(m_my.get());
        // Builds the same text as PgFingerprint, so equal values that render alike give equal
        // pairs.
        q.SetSQL("select count(*), coalesce(md5(group_concat(concat_ws('|'," + columns + ") order by id separator '\\n')),'') from " +
                 m_name + "." + table);
        q.Open();
        return {q.Field(0).AsLargeInt(), q.AsString(1)};
    }

    long long MyCount(const std::string& table)
    {
        TUniQuery q(m_my.get());
        q.SetSQL("select count(*) from " + m_name + "." + table);
        q.Open();
        return q.Field(0).AsLargeInt();
    }

    // Rows of a small people table: id, name (one with a quote and a line break), score, born.
    void CreatePeople(const std::string& table, int from, int to)
    {
        m_pg->ExecSQL("create table " + m_name + "." + table +
                      " (id int primary key, name varchar(40), score numeric(8,2), born date)");
        m_pg->ExecSQL("insert into " + m_name + "." + table +
                      " select g, case when g % 7 = 0 then 'O''Brien\nline ' || g else 'name ' || g end, g * 1.5, "
                      "date '2000-01-01' + g from generate_series(" + std::to_string(from) + "," + std::to_string(to) + ") g");
    }

    void CreateMyPeople(const std::string& table)
    {
        // Same columns in MySQL types and no rows, ready to receive the copy.
        m_my->ExecSQL("create table " + m_name + "." + table +
                      " (id int primary key, name varchar(40), score decimal(8,2), born date)");
    }

    std::string TableSession(const std::string& source, const std::string& dest, const std::string& loadType,
                             const std::string& extra = "")
    {
        // LoadType goes in as given; these tests use 0 for Append, 2 for Update, 3 for Upsert, and
        // 1 for loads into empty or fresh tables.
        return "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_name +
               "\r\nSourceTable=" + source + "\r\nDestSchema=" + m_name + "\r\nDestTable=" + dest +
               "\r\nLoadType=" + loadType + "\r\n" + extra;
    }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<TTestDatabases> m_databases;
    // Holds sessions, the run log, the home folder and the documents folder of every run.
    TTempDir m_dir;
    std::string m_name;
    std::string m_home;
    TServerSettings m_pgServer;
    TServerSettings m_myServer;
    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_my;
    // Log text and standard error of the most recent Run call.
    std::string m_log;
    std::string m_stderr;
};

// Column list handed to both fingerprints, so the source and the copy render the same fields.
constexpr const char* kPeopleColumns = "id,name,score,born";

TEST_F(HeadlessRun, TableToTableCopiesEveryRowIntact)
{
    CreatePeople("people", 1, 300);
    CreateMyPeople("people");
    // ErrorsToAllow=0 puts no limit on errors, as the error-limit test shows.
    const std::string session = Session("people.uld", TableSession("people", "people", "1", "ErrorsToAllow=0\r\n"));
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}), 0) << m_log << m_stderr;
    EXPECT_EQ(MyFingerprint("people", kPeopleColumns), PgFingerprint("people", kPeopleColumns));
    EXPECT_THAT(m_log, HasSubstr("] Start Convert\r\n"));
    // The run log reports the converted count on a line that goes on with the elapsed time.
    EXPECT_THAT(m_log, HasSubstr("] 300 records    Elapsed: "));
    EXPECT_THAT(m_log, HasSubstr("] Total Convert Records: 300\r\n"));
    EXPECT_THAT(m_log, HasSubstr("] End Convert\r\n"));
    EXPECT_THAT(m_stderr, HasSubstr("exit code 0"));
}

TEST_F(HeadlessRun, QueryToTableAndPartWindow)
{
    CreatePeople("people", 1, 10);
    CreateMyPeople("few");
    const std::string session = Session(
        "q.ulq", "ConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\nSql=select * from " + m_name +
                     ".people{<br>}order by id;\r\nDestSchema=" + m_name +
                     "\r\nDestTable=few\r\nLoadType=0\r\nLoadRowsType=Part\r\nSkipRows=2\r\nLoadRows=5\r\n");
    EXPECT_EQ(Run({"SESSION=" + session, "LogFile=" + LogFile()}), 0) << m_log;
    // SkipRows=2 and LoadRows=5 over rows ordered by id take ids 3, 4, 5, 6 and 7.
    EXPECT_EQ(MyFingerprint("few", kPeopleColumns), PgFingerprint("people", kPeopleColumns, "id between 3 and 7"));
    EXPECT_THAT(m_log, HasSubstr("] 5 records"));
}

TEST_F(HeadlessRun, AppendUpdateAndUpsertUseTheKey)
{
    CreatePeople("people", 1, 20);
    CreateMyPeople("people");
    // The destination starts with id 1, which the source also has, and id 30, which it lacks.
    m_my->ExecSQL("insert into " + m_name + ".people values (1,'old',0,'1999-01-01'),(30,'kept',1,'1999-01-01')");
    // Every source name becomes "new <id>", so an updated row is visible.
    m_pg->ExecSQL("update " + m_name + ".people set name = 'new ' || id");

    // Update touches only rows that exist; Upsert adds the others.
    EXPECT_EQ(Run({"session=" + Session("u.uld", TableSession("people", "people", "2", "UpdateKey=id\r\n")),
                   "logfile=" + LogFile()}), 0) << m_log;
    // Update matches on id: only id 1 exists on both sides, so nothing is added and the count
    // stays 2.
    EXPECT_EQ(MyCount("people"), 2);
    EXPECT_EQ(Run({"session=" + Session("s.uld", TableSession("people", "people", "3", "UpdateKey=id\r\n")),
                   "logfile=" + LogFile()}), 0) << m_log;
    // Upsert adds ids 2 to 20: 2 existing rows plus 19 new ones give 21.
    EXPECT_EQ(MyCount("people"), 21);
    TUniQuery q(m_my.get());
    q.SetSQL("select name from " + m_name + ".people where id in (1, 30) order by id");
    q.Open();
    // id 1 took the source's new name; id 30 has no source row and keeps its own.
    EXPECT_EQ(q.AsString(0), "new 1");
    q.Next();
    EXPECT_EQ(q.AsString(0), "kept");

    // Append of rows that exist already skips them as duplicates and reports it.
    EXPECT_EQ(Run({"session=" + Session("a.uld", TableSession("people", "people", "0")), "logfile=" + LogFile()}), 0);
    // All 20 source ids are present already, so Append adds nothing and the count stays 21.
    EXPECT_EQ(MyCount("people"), 21);
    EXPECT_THAT(m_log, HasSubstr("duplicate rows skipped"));
}

// ErrorsToAllow, the ids (of 1..40) whose value the destination's int column cannot take, and what
// the run ends with: the failed rows counted (the first ones of the bad ids), the ids in the table,
// the run log's message. Such a row fails as its value is set, so the count is exact row by row.
struct HeadlessLimitCase {
    // Value written as ErrorsToAllow in the session.
    int limit;
    // Ids whose v is text the destination's int column refuses.
    std::vector<int> bad;
    // How many bad rows are expected in the bad file and the run log's error count.
    std::size_t errors;
    // Ids expected in the destination table, in id order.
    std::vector<int> written;
    // Expected limit message; empty means no limit message may appear.
    std::string message;
};

// Ids from..to inclusive, leaving out those in except; Ids(1, 16, {4, 8, 12, 16}) gives 12 ids.
std::vector<int> Ids(int from, int to, const std::vector<int>& except)
{
    std::vector<int> ids;
    for (int id = from; id <= to; ++id)
        if (std::find(except.begin(), except.end(), id) == except.end())
            ids.push_back(id);
    return ids;
}

TEST_F(HeadlessRun, ErrorLimitIsExactAndZeroAllowsAny)
{
    // Ten bad ids, one in every four rows of 1..40.
    const std::vector<int> everyFourth = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
    // No limit: all 10 errors, 30 rows. Limit 3 over every fourth: bad id 16 is error four, so ids
    // below 16 minus the bad ones are written. Three bad ids stay within the limit. A fourth error
    // at id 40, the last row, brings no message. Limit 1 with ids 1 and 2 writes nothing.
    const HeadlessLimitCase cases[] = {
        {0, everyFourth, 10, Ids(1, 40, everyFourth), ""},
        {3, everyFourth, 4, Ids(1, 16, everyFourth), "Maxinum error count (3) exceeded. "},
        {3, {4, 8, 12}, 3, Ids(1, 40, {4, 8, 12}), ""},
        {3, {4, 8, 12, 40}, 4, Ids(1, 40, {4, 8, 12, 40}), ""},
        {1, {1, 2}, 2, {}, "Maxinum error count (1) exceeded. "},
    };
    // Each case gets its own table, n1 to n5, in both databases.
    int number = 0;
    for (const auto& c : cases) {
        const std::string table = "n" + std::to_string(++number);
        SCOPED_TRACE(table + " limit " + std::to_string(c.limit));
        // The list starts with 0 so the SQL in-list is never empty; id 0 lies outside 1..40 and
        // marks no row.
        std::string badList = "0";
        for (const int id : c.bad)
            badList += "," + std::to_string(id);
        // A bad id gets text such as 'x4'; the others get their number as text, which the int
        // column takes.
        m_pg->ExecSQL("create table " + m_name + "." + table + " as select g as id, case when g in (" + badList +
                      ") then 'x' || g else g::text end as v from generate_series(1, 40) g");
        m_my->ExecSQL("create table " + m_name + "." + table + " (id int primary key, v int)");
        const std::string session = Session(table + ".uld", TableSession(table, table, "1", "ErrorsToAllow=" +
                                                                                          std::to_string(c.limit) + "\r\n"));
        // Removed so the checks below see this case's run only.
        std::filesystem::remove(LogFile());
        // Every case has at least one bad row, so exit code 1 is expected even with no limit.
        EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}), 1) << m_stderr;

        TUniQuery ids(m_my.get());
        // coalesce turns the NULL from an empty table into '', matching the empty list of the last
        // case.
        ids.SetSQL("select coalesce(group_concat(id order by id), '') from " + m_name + "." + table);
        ids.Open();
        std::string written;
        for (const int id : c.written)
            written += (written.empty() ? "" : ",") + std::to_string(id);
        EXPECT_EQ(ids.AsString(0), written);

        // The bad file starts with this fixed three-byte prefix, then one quoted id,value line per
        // counted error, as "4","x4"\r\n.
        std::string expectedBad = "\xEF\xBB\xBF";
        for (std::size_t k = 0; k < c.errors; ++k)
            expectedBad += "\"" + std::to_string(c.bad[k]) + "\",\"x" + std::to_string(c.bad[k]) + "\"\r\n";
        // The path follows from XDG_DOCUMENTS_DIR set in Run: documents/Corvantis/<table>_bad.csv.
        EXPECT_EQ(ReadTextFileIfExists(m_dir.File("documents") + "/Corvantis/" + table + "_bad.csv"), expectedBad);
        EXPECT_THAT(m_log, HasSubstr(".  " + std::to_string(c.errors) + " rows can not convert."));
        if (c.message.empty())
            EXPECT_THAT(m_log, Not(HasSubstr("Maxinum error count")));
        else
            EXPECT_THAT(m_log, HasSubstr(c.message));
        // The records line counts only the rows that reached the table.
        EXPECT_THAT(m_log, HasSubstr("] " + std::to_string(c.written.size()) + " records    Elapsed: "));
    }
}

// Rows the destination refuses as they are written are found a group of rows at a time: the run
// stops after the group that went beyond the limit, and every row read is in the table or in
// the rejected-row file.
TEST_F(HeadlessRun, ErrorLimitOnWriteErrorsStopsTheItemAndEveryRowIsAccountedFor)
{
    // Rows alternate good and bad, so 1500 of each are available.
    constexpr int kRows = 3000;
    m_pg->ExecSQL("create table " + m_name + ".wide (id int primary key, code varchar(20))");
    // Every even row's code is too long for the destination's varchar(5).
    m_pg->ExecSQL("insert into " + m_name + ".wide select g, case when g % 2 = 0 then 'far too long ' || g "
                  "else 'ok' || g end from generate_series(1," + std::to_string(kRows) + ") g");
    m_my->ExecSQL("create table " + m_name + ".wide (id int primary key, code varchar(5))");
    const std::string session = Session("wide.uld", TableSession("wide", "wide", "1", "ErrorsToAllow=50\r\n"));
    // Exit code 1 when the limit of 50 is passed.
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}), 1) << m_stderr;
    EXPECT_THAT(m_log, HasSubstr("Maxinum error count (50) exceeded. "));
    EXPECT_THAT(m_log, HasSubstr("Please see the Bad File: "));

    const std::string bad = ReadTextFileIfExists(m_dir.File("documents") + "/Corvantis/wide_bad.csv");
    // Stops the test here when the file lacks the expected prefix, as the line counts below would
    // mean nothing.
    ASSERT_EQ(bad.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_THAT(bad, HasSubstr("\"2\",\"far too long 2\"\r\n"));
    long long rejected = 0;
    // Each \r\n ends one rejected row; pos steps 2 past each match.
    for (std::size_t pos = 0; (pos = bad.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++rejected;
    const long long converted = MyCount("wide");
    TUniQuery good(m_my.get());
    good.SetSQL("select count(*) from " + m_name + ".wide where code like 'ok%'");
    good.Open();
    // Every row in the table is a good one, so no refused row got through.
    EXPECT_EQ(good.Field(0).AsLargeInt(), converted);
    // Rows read in whole groups: as many good as bad ones, more bad ones than allowed, not all rows.
    EXPECT_EQ(rejected, converted);
    EXPECT_GT(rejected, 50);
    // Strictly fewer than 3000 rows were handled, so the run stopped before reading them all.
    EXPECT_LT(converted + rejected, kRows);
    EXPECT_THAT(m_log, HasSubstr("] " + std::to_string(converted) + " records    Elapsed: "));
    EXPECT_THAT(m_log, HasSubstr(".  " + std::to_string(rejected) + " rows can not convert."));
}

TEST_F(HeadlessRun, SimilarTablesIntoOneTable)
{
    CreatePeople("p1", 1, 10);
    CreatePeople("p2", 11, 25);
    // 10 + 15 + 5 = 30 rows from three tables into one.
    CreatePeople("p3", 26, 30);
    CreateMyPeople("everyone");
    const std::string session = Session(
        "all.uls", "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\nSourceSchema=" + m_name +
                       "\r\nSelectedItems=p1,p2,p3\r\nDestSchema=" + m_name + "\r\nDestTable=everyone\r\nLoadType=1\r\n");
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}), 0) << m_log;
    EXPECT_EQ(MyCount("everyone"), 30);
    EXPECT_THAT(m_log, HasSubstr("] Total Convert Records: 30\r\n"));
    EXPECT_THAT(m_log, HasSubstr("] Total 3 tables\r\n"));
    EXPECT_THAT(m_log, HasSubstr("] Succeeded 3 tables\r\n"));
}

TEST_F(HeadlessRun, TablesToExistingTablesMapFieldsByName)
{
    CreatePeople("a", 1, 5);
    CreatePeople("b", 1, 7);
    CreateMyPeople("a");
    CreateMyPeople("b");
    const std::string session = Session(
        "all.ula", "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" +
                       m_name + "\r\nSelectedItems=a,b\r\nDestSchema=" + m_name +
                       "\r\nLoadType=Replace\r\nTableMaps=-1;a;a|-1;b;b\r\n");
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}), 0) << m_log;
    EXPECT_EQ(MyFingerprint("a", kPeopleColumns), PgFingerprint("a", kPeopleColumns));
    EXPECT_EQ(MyFingerprint("b", kPeopleColumns), PgFingerprint("b", kPeopleColumns));
    // 5 rows from a and 7 from b give 12.
    EXPECT_THAT(m_log, HasSubstr("] Total Convert Records: 12\r\n"));
}

TEST_F(HeadlessRun, CommandLineFilesAndExitCodes)
{
    CreatePeople("people", 1, 3);
    CreateMyPeople("people");
    const std::string good = Session("good.uld", TableSession("people", "people", "1"));
    const std::string upper = m_dir.File("bad.ULD");
    // Same content as the good session, but with an upper-case extension, which the run refuses
    // with exit code 2.
    std::filesystem::copy_file(good, upper);
    const std::string workspace = m_dir.File("work.txt");
    // The workspace lists a session that does not exist, then the good one, one per \r\n line.
    WriteFileAtomically(workspace, m_dir.File("missing.uld") + "\r\n" + good + "\r\n");

    EXPECT_EQ(Run({"session=" + upper, "logfile=" + LogFile()}), 2);
    EXPECT_THAT(m_log, HasSubstr("[error]\tinvalid session file: " + upper));

    // The missing entry gives exit code 2, yet the good session in the workspace still converts
    // its 3 rows.
    EXPECT_EQ(Run({"workspace=" + workspace, "session=" + upper, "logfile=" + LogFile()}), 2);
    EXPECT_THAT(m_log, HasSubstr("session file: " + m_dir.File("missing.uld") + " not exists."));
    EXPECT_THAT(m_log, HasSubstr("] Total Convert Records: 3"));   // the next line still ran

    // No logon arguments except a wrong MySQL password: logon fails with exit code 3.
    EXPECT_EQ(Run({"session=" + good, "logfile=" + LogFile(), "mysql_password=wrong"}, false), 3);
    EXPECT_THAT(m_log, HasSubstr("Can not logon"));

    std::vector<std::string> wrongPassword = LogonArguments();
    // Ahead of the right password, so this wrong one is the value used, and standard error must
    // not echo it.
    wrongPassword.insert(wrongPassword.begin(), "postgres_password=not it");   // the first occurrence wins
    EXPECT_EQ(Run(wrongPassword, false), 3);
    EXPECT_THAT(m_stderr, HasSubstr("Can not via cmd login database "));
    EXPECT_THAT(m_stderr, Not(HasSubstr("not it")));
}

TEST_F(HeadlessRun, LogonArgumentsOverrideTheSessionAndOnlyTheSessionRuns)
{
    CreatePeople("people", 1, 4);
    CreateMyPeople("people");
    // Logon sections that cannot work: the arguments name servers, so both sides use the arguments.
    const std::string session = Session(
        "over.uld", TableSession("people", "people", "1") +
                        "[SourceDB]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=B092D9E9C0ACB5F4\r\n"
                        "DBType=Postgres\r\nServer=nowhere.invalid\r\nPort=1\r\nUsername=nobody\r\nDatabase=none\r\n"
                        "[TargetDB]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=C6C29806552C0F3C\r\n"
                        "DBType=Mysql\r\nServer=nowhere.invalid\r\nPort=1\r\nUsername=nobody\r\nDatabase=none\r\n");
    const std::string script = m_dir.File("drop.sql");
    WriteFileAtomically(script, "drop table " + m_name + ".people;\n");
    // Exit code 0 shows that both sides logged on through the arguments and not through the
    // unreachable sections.
    EXPECT_EQ(Run({"SESSION=" + session, "LOGFILE=" + LogFile(), "sql=" + script}), 0) << m_log << m_stderr;
    EXPECT_EQ(MyCount("people"), 4);
    EXPECT_THAT(m_log, Not(HasSubstr("start execute sql.")));
    EXPECT_EQ(PgFingerprint("people", "id").first, 4);   // the script did not run

    // Without logon arguments the session's own sections are used, and they fail: exit code 3.
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}, false), 3);
}

TEST_F(HeadlessRun, PasswordWithBlanksArrivesWhole)
{
    CreatePeople("people", 1, 2);
    CreateMyPeople("people");
    // A user name built from the test's own name, so concurrent test databases get distinct users.
    const std::string user = "u" + m_name.substr(0, 20);
    const std::string password = "my secret  word";
    // Its destructor runs at scope exit, so both users are dropped however the test ends.
    struct TDropUser {
        TUniConnection* my;
        std::string user;
        ~TDropUser()
        {
            for (const char* host : {"%", "localhost"})
                my->ExecSQL("drop user if exists '" + user + "'@'" + host + "'");
        }
    } dropUser{m_my.get(), user};
    // One user for each host form, so the logon finds an account whichever host the server
    // matches.
    for (const char* host : {"%", "localhost"}) {
        m_my->ExecSQL("create user '" + user + "'@'" + host + "' identified by '" + password + "'");
        m_my->ExecSQL("grant all on " + m_name + ".* to '" + user + "'@'" + host + "'");
    }
    const std::string session = Session("pw.uld", TableSession("people", "people", "1"));
    // Each argument arrives whole, as from a shell script that quotes it: the blanks stay, no quote arrives.
    std::vector<std::string> arguments = {"session=" + session, "logfile=" + LogFile(), "mysql_username=" + user,
                                          "mysql_password=" + password};
    for (const auto& argument : LogonArguments())
        arguments.push_back(argument);
    EXPECT_EQ(Run(arguments, false), 0) << m_log << m_stderr;
    EXPECT_EQ(MyCount("people"), 2);
    // The password must not show in the log or on standard error.
    EXPECT_THAT(m_log + m_stderr, Not(HasSubstr(password)));

    // One blank where there were two: the logon fails, which proves the blanks arrived intact.
    arguments[3] = "mysql_password=my secret word";
    EXPECT_EQ(Run(arguments, false), 3);
}

TEST_F(HeadlessRun, HelpPrintsTheUsageWithExitCodes)
{
    // Runs without the test environment; help needs no servers, home or session.
    const TCorvantisRun run = RunCorvantis({"--help"});
    const std::string& out = run.out;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(out, HasSubstr("Usage: corvantis"));
    EXPECT_THAT(out, HasSubstr("Exit codes:\n  0  everything ran\n"));
    EXPECT_THAT(out, HasSubstr("  3  logon or the parameters failed\n"));
}

TEST_F(HeadlessRun, UnwritableLogIsReportedOnceAndTheRunGoesOn)
{
    CreatePeople("people", 1, 6);
    CreateMyPeople("people");
    const std::string session = Session("log.uld", TableSession("people", "people", "1"));
    const std::string folder = m_dir.File("a folder");
    std::filesystem::create_directories(folder);
    // The log path is a folder, so the log cannot be written; the conversion must still finish
    // with exit code 0.
    EXPECT_EQ(Run({"session=" + session, "logfile=" + folder}), 0) << m_stderr;
    EXPECT_EQ(MyCount("people"), 6);
    // True when text occurs in standard error exactly once: first and last occurrence are the same
    // position.
    const auto once = [&](const std::string& text) {
        const std::size_t first = m_stderr.find(text);
        return first != std::string::npos && first == m_stderr.rfind(text);
    };
    EXPECT_TRUE(once("cannot write the run log")) << m_stderr;
    EXPECT_TRUE(once("cannot write the log file")) << m_stderr;
    EXPECT_THAT(m_stderr, HasSubstr("(exit code 0)"));
}

TEST_F(HeadlessRun, LogonSectionsWithEncryptedPasswordsServeWithoutArguments)
{
    CreatePeople("people", 1, 3);
    CreateMyPeople("people");
    const auto section = [](const std::string& name, const std::string& type, const TServerSettings& server,
                            const std::string& database) {
        // Each section carries a real server with its password through EncryptPassword, so the run
        // logs on from the session file alone.
        return "[" + name + "]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=" +
               EncryptPassword(server.password, "80716") + "\r\nUseUnicode=1\r\nUseSSH=0\r\nDBType=" + type +
               "\r\nServer=" + server.host + "\r\nPort=" + std::to_string(server.port) + "\r\nUsername=" +
               server.user + "\r\nDatabase=" + database + "\r\n";
    };
    const std::string session =
        Session("ini.uld", TableSession("people", "people", "1") + section("SourceDB", "Postgres", m_pgServer,
                                                                          m_pgServer.database) +
                               section("TargetDB", "Mysql", m_myServer, m_name));
    EXPECT_EQ(Run({"session=" + session, "logfile=" + LogFile()}, false), 0) << m_log << m_stderr;
    EXPECT_EQ(MyCount("people"), 3);
    // The decrypted password must not be written to the run log.
    EXPECT_THAT(m_log, Not(HasSubstr(m_myServer.password)));
}

}  // namespace
}  // namespace corvantis::test
