// Items run at once and tables copied by several streams, in process against the real servers:
// the copies equal a single stream's, the log tells each item as one block, rows that fail in two
// streams are all reported and counted, the error limit and Stop end every stream, connections are
// given back, and rows added to the source during the copy are not copied.
#include "app/UConvertSessionExecutor.h"

#include "app/UConvertSession.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertOutputer.h"
#include "logon/UDBObjectFactory.h"
#include "support/URunSidesDbTest.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Records each item's result as "name: word converted".
class TResults : public TBatchOutputer {
public:
    void SetItemName(const std::string& name) override { m_name = name; }
    void SetResult(const std::string& word) override { m_word = word; }
    void SetConverted(std::int64_t count) override { Converted[m_name] = count; }
    std::map<std::string, std::int64_t> Converted;

private:
    std::string m_name;
    std::string m_word;
};

// The text of each log line without its time stamp.
std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    for (const auto& line : SplitLines(log)) {
        const std::size_t end = line.find("] ");
        lines.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return lines;
}

// The rows counted by the lines of each item or stream, in the order they were told.
std::vector<long long> RecordCounts(const std::string& log)
{
    std::vector<long long> counts;
    for (const std::string& line : LogLines(log)) {
        if (line.find(" records    Elapsed: ") != std::string::npos)
            counts.push_back(std::stoll(line));
    }
    return counts;
}

class ParallelRunDb : public TRunSidesDbTest {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        // The MySQL side logs on to the test's database, so that the connections of the run can be told.
        LogOnSides(true);
    }

    // id-keyed table of `rows` rows; every `badEvery`-th code is too long for the destination.
    void Table(const std::string& table, int rows, int badEvery = 0)
    {
        Pg().ExecSQL("create table " + m_name + "." + table + " (id int primary key, code text)");
        Pg().ExecSQL("insert into " + m_name + "." + table + " select g, case when " +
                     (badEvery > 0 ? "g % " + std::to_string(badEvery) + " = 0" : "false") +
                     " then 'far too long' else 'ok' end from generate_series(1, " + std::to_string(rows) + ") g");
        My().ExecSQL("create table " + m_name + "." + table + " (id int primary key, code varchar(5))");
    }

    long long Scalar(TUniConnection& connection, const std::string& sql)
    {
        TUniQuery q(&connection);
        q.SetSQL(sql);
        q.Open();
        return q.Field(0).AsLargeInt();
    }
    long long MyCount(const std::string& table) { return Scalar(My(), "select count(*) from " + m_name + "." + table); }

    std::string BadFile(const std::string& table)
    {
        return ReadTextFileIfExists(m_dir.File("documents") + "/Corvantis/" + table + "_bad.csv");
    }
    long long BadRows(const std::string& table)
    {
        const std::string text = BadFile(table);
        long long rows = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
            ++rows;
        return rows;
    }

    // Loads the session and runs it; answers the log text.
    std::string Execute(const std::string& name, const std::string& load, int parallel, int streams,
                        const std::function<void(TConvertSessionExecutor&)>& prepare = {})
    {
        const std::string file = m_dir.File(name);
        WriteFileAtomically(file, "[Load]\r\n" + load);
        auto session = CheckedCast<TConvertSession>(m_sides->SessionFactory().LoadSession(file), file, "TConvertSession");
        const std::string logFile = m_dir.File(name + "." + std::to_string(++m_runs) + ".log");
        TLogConvertOutputer outputer(logFile);
        m_results = TResults();
        m_executor = std::make_unique<TConvertSessionExecutor>();
        m_executor->SetSession(*session);
        m_executor->SetOutputer(outputer);
        m_executor->SetBatchOutputer(&m_results);
        m_executor->SetParallelItems(parallel);
        m_executor->SetStreamsPerTable(streams);
        if (prepare)
            prepare(*m_executor);
        EXPECT_TRUE(m_executor->Execute());
        return ReadTextFileIfExists(logFile);
    }

    std::string ManyTables(const std::string& selected, const std::string& extra = "")
    {
        std::string maps;
        for (const auto& table : Split(selected, ','))
            maps += (maps.empty() ? "" : "|") + std::string("-1;") + table + ";" + table;
        return "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" + m_name +
               "\r\nSelectedItems=" + selected + "\r\nDestSchema=" + m_name + "\r\nLoadType=Replace\r\nTableMaps=" +
               maps + "\r\n" + extra;
    }

    std::string OneTable(const std::string& table, const std::string& extra = "")
    {
        return "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_name +
               "\r\nSourceTable=" + table + "\r\nDestSchema=" + m_name + "\r\nDestTable=" + table +
               "\r\nLoadType=1\r\n" + extra;
    }

    // Connections open to this test's databases on either server (the run's own two included).
    long long OpenConnections()
    {
        auto admin = ConnectTestServer("MySQL", *MysqlServer());
        const long long my = Scalar(*admin, "select count(*) from information_schema.PROCESSLIST where DB = '" +
                                                m_name + "'");
        const long long pg = Scalar(Pg(), "select count(*) from pg_stat_activity where pid <> pg_backend_pid() and "
                                          "application_name = current_setting('application_name') and "
                                          "query like '%" + m_name + "%'");
        return my + pg;
    }

    TResults m_results;
    int m_runs = 0;
};

// Two items at once copy what one at a time copies; each item's lines stay together, and the
// closing lines are a sequential run's.
TEST_F(ParallelRunDb, ItemsAtOnceCopyWhatOneAtATimeCopiesAndTellEachItemAsOneBlock)
{
    Table("a", 3000);
    Table("b", 400, 7);
    Table("c", 2500);
    Table("d", 10);
    Table("e", 1200);
    const std::string session = ManyTables("a,b,c,d,e");
    const std::vector<std::string> sequential = LogLines(Execute("all.ula", session, 1, 1));
    const auto sequentialCounts = m_results.Converted;
    const std::vector<std::string> parallel = LogLines(Execute("all.ula", session, 2, 1));
    EXPECT_EQ(m_results.Converted, sequentialCounts);
    for (const auto& [table, expected] : std::map<std::string, long long>{
             {"a", 3000}, {"b", 400 - 57}, {"c", 2500}, {"d", 10}, {"e", 1200}})
        EXPECT_EQ(MyCount(table), expected) << table;
    EXPECT_EQ(BadRows("b"), 57);
    const auto closing = [](const std::vector<std::string>& lines) {
        const auto from = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.starts_with("Total Convert Records"); });
        return std::vector<std::string>(from, lines.end());
    };
    EXPECT_EQ(closing(parallel), closing(sequential));
    EXPECT_THAT(closing(parallel), testing::Contains("Failed (partly) 1 tables"));
    // b's error lines come right before its own summary, with no line of another item between.
    const std::string bSource = "From Table: " + m_name + ".b";
    const auto summary = std::find(parallel.begin(), parallel.end(), bSource);
    ASSERT_NE(summary, parallel.end());
    const auto firstError = std::find_if(parallel.begin(), parallel.end(), [](const std::string& line) {
        return line.find("far too long") != std::string::npos;
    });
    ASSERT_LT(firstError, summary);
    for (auto line = firstError; line != summary; ++line)
        EXPECT_FALSE(line->starts_with("From Table: ")) << *line;
}

// Verification after load works in every lane and over split tables: each item is compared with
// its whole source table.
TEST_F(ParallelRunDb, ItemsAtOnceAndInStreamsAreVerifiedAgainstTheirWholeSource)
{
    Table("a", 3000);
    Table("c", 2500);
    Table("d", 1000);
    const std::vector<std::string> lines =
        LogLines(Execute("verify.ula", ManyTables("a,c,d"), 2, 2, [](TConvertSessionExecutor& executor) {
            executor.SetVerifyAfterLoad(true);
        }));
    const auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_EQ(count("Verified: "), 3);
    EXPECT_EQ(count("The table is copied in 2 streams"), 3);
    EXPECT_EQ(count("Verification failed"), 0);
    EXPECT_TRUE(m_executor->FailedItems().empty());
}

// A session whose items share one table, or write two into one, runs them one after another and says so.
TEST_F(ParallelRunDb, ItemsThatMeetInOneTableRunOneAfterAnother)
{
    Table("a", 30);
    Pg().ExecSQL("create table " + m_name + ".a2 (like " + m_name + ".a)");
    Pg().ExecSQL("insert into " + m_name + ".a2 select id + 1000, code from " + m_name + ".a");
    const std::string similar = "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\nSourceSchema=" +
                                m_name + "\r\nSelectedItems=a,a2\r\nDestSchema=" + m_name +
                                "\r\nDestTable=a\r\nLoadType=1\r\nErrorsToAllow=0\r\n";
    const std::string log = Execute("similar.uls", similar, 2, 1);
    EXPECT_THAT(log, HasSubstr("] The tables run one after another: they are written into one table, in their order."));
    EXPECT_EQ(MyCount("a"), 60);
    const std::string twoIntoOne = "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                                   "SourceSchema=" + m_name + "\r\nSelectedItems=a,a2\r\nDestSchema=" + m_name +
                                   "\r\nLoadType=Append\r\nTableMaps=-1;a;a|-1;a2;a\r\n";
    EXPECT_THAT(Execute("two.ula", twoIntoOne, 2, 1),
                HasSubstr("] The tables run one after another: two of them are written into the table a."));
}

// Rows that fail in both streams of a table with a composite key are all in the rejected-row file
// and the log, the counts add up to the rows read, and the copy equals the source otherwise.
TEST_F(ParallelRunDb, StreamsOverACompositeKeyReportEveryFailedRowAndAddUp)
{
    Pg().ExecSQL("create table " + m_name + ".s (a int, b int, code text, primary key (a, b))");
    Pg().ExecSQL("insert into " + m_name + ".s select g / 100, g % 100, case when g in (700, 701, 7700, 7701, 9999) "
                 "then 'far too long ' || g else 'ok' end from generate_series(0, 9999) g");
    My().ExecSQL("create table " + m_name + ".s (a int, b int, code varchar(5), primary key (a, b))");
    const std::string log = Execute("s.uld", OneTable("s"), 1, 2);
    EXPECT_THAT(log, HasSubstr("] The table is copied in 2 streams by ranges of its pages (key: a, b).\r\n"));
    const TConvertStatus& status = m_executor->Converter().Status();
    EXPECT_EQ(MyCount("s"), 9995);
    EXPECT_EQ(status.Converted, 9995);
    EXPECT_EQ(status.ErrorCount, 5);
    EXPECT_EQ(status.Total, 10000);
    EXPECT_EQ(m_executor->TotalConverted(), 9995);
    EXPECT_THAT(log, HasSubstr("] 9995 records    Elapsed: "));
    EXPECT_THAT(log, HasSubstr(".  5 rows can not convert.\r\n"));
    const std::string bad = BadFile("s");
    for (const char* row : {"\"7\",\"0\",\"far too long 700\"", "\"7\",\"1\",\"far too long 701\"",
                            "\"77\",\"0\",\"far too long 7700\"", "\"77\",\"1\",\"far too long 7701\"",
                            "\"99\",\"99\",\"far too long 9999\""})
        EXPECT_THAT(bad, HasSubstr(row));
    EXPECT_EQ(BadRows("s"), 5);
    EXPECT_EQ(Scalar(My(), "select count(*) from " + m_name + ".s where code <> 'ok'"), 0);
}

// The streams split a table into ranges of its pages, and so of about equal rows (within a page's
// rows, here some 180), whatever the order of its key. Every row is copied exactly once.
TEST_F(ParallelRunDb, StreamsSplitATableIntoEqualRangesOfItsPages)
{
    struct TCase {
        std::string table;
        int rows, streams;
    };
    const TCase cases[] = {{"big", 70000, 3}, {"small", 1000, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string table = m_name + "." + c.table;
        Pg().ExecSQL("create table " + table + " (id int, part int, code text, primary key (part, id))");
        Pg().ExecSQL("insert into " + table + " select g, 1, 'ok' from generate_series(1, " + std::to_string(c.rows) +
                     ") g");
        My().ExecSQL("create table " + table + " (id int, part int, code varchar(5), primary key (part, id))");
        const std::string log = Execute(c.table + ".uld", OneTable(c.table), 1, c.streams);
        EXPECT_THAT(log, HasSubstr("] The table is copied in " + std::to_string(c.streams) +
                                   " streams by ranges of its pages (key: part, id).\r\n"));
        // The other streams' counts, then the item's total; the first stream's is the rest.
        std::vector<long long> counts = RecordCounts(log);
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(c.streams)) << log;
        EXPECT_EQ(counts.back(), c.rows);
        for (std::size_t other = 0; other + 1 < counts.size(); ++other)
            counts.back() -= counts[other];
        for (const long long rows : counts) {
            EXPECT_GE(rows, c.rows / c.streams - 200) << log;
            EXPECT_LE(rows, c.rows / c.streams + 200) << log;
        }
        EXPECT_EQ(MyCount(c.table), c.rows);
        EXPECT_EQ(Scalar(My(), "select sum(id) from " + table), static_cast<long long>(c.rows) * (c.rows + 1) / 2);
    }
}

// The error limit counts the errors of every stream and stops them all.
TEST_F(ParallelRunDb, TheErrorLimitStopsEveryStream)
{
    Pg().ExecSQL("create table " + m_name + ".s (a int, b int, code text, primary key (a, b))");
    Pg().ExecSQL("insert into " + m_name + ".s select g / 100, g % 100, case when g % 5000 between 100 and 104 "
                 "then 'far too long' else 'ok' end from generate_series(0, 19999) g");
    My().ExecSQL("create table " + m_name + ".s (a int, b int, code varchar(5), primary key (a, b))");
    const std::string log = Execute("limit.uld", OneTable("s", "ErrorsToAllow=2\r\n"), 1, 2);
    EXPECT_THAT(log, HasSubstr("] The table is copied in 2 streams"));
    const TConvertStatus& status = m_executor->Converter().Status();
    EXPECT_GT(status.ErrorCount, 2);
    EXPECT_EQ(BadRows("s"), status.ErrorCount);
    EXPECT_EQ(MyCount("s"), status.Converted);
    EXPECT_LT(MyCount("s"), 15000);   // neither stream went on to its end
    const std::vector<std::string> lines = LogLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Maxinum error count (2) exceeded. "), 1) << log;
}

// Rows added to, changed in and deleted from the source while the streams copy are neither copied
// nor missed nor copied twice: every stream reads the table as it was when the copy began.
TEST_F(ParallelRunDb, StreamsReadOneSnapshot)
{
    Pg().ExecSQL("create table " + m_name + ".s (a int, b int, code text, primary key (a, b))");
    Pg().ExecSQL("insert into " + m_name + ".s select g / 100, g % 100, 'ok' from generate_series(0, 19999) g");
    My().ExecSQL("create table " + m_name + ".s (a int, b int, code varchar(5), primary key (a, b))");
    auto other = ConnectTestServer("PostgreSQL", *PostgresServer());
    int rows = 0;
    const std::string log = Execute("snap.uld", OneTable("s"), 1, 2, [&](TConvertSessionExecutor& executor) {
        executor.Converter().SetProcessMessages([&] {
            if (++rows != 100)
                return;
            other->ExecSQL("insert into " + m_name + ".s select 500 + g / 100, g % 100, 'new' from "
                           "generate_series(0, 999) g");
            other->ExecSQL("insert into " + m_name + ".s select -1, g, 'new' from generate_series(0, 9) g");
            other->ExecSQL("delete from " + m_name + ".s where a in (50, 150)");
            // New versions of changed rows lie on other pages (of another range) than the old ones.
            other->ExecSQL("update " + m_name + ".s set code = 'upd' where a in (10, 190)");
        });
    });
    EXPECT_THAT(log, HasSubstr("] The table is copied in 2 streams"));
    EXPECT_EQ(MyCount("s"), 20000);
    EXPECT_EQ(Scalar(My(), "select count(*) from " + m_name + ".s where code = 'new'"), 0);
    EXPECT_EQ(Scalar(My(), "select count(*) from " + m_name + ".s where a in (50, 150)"), 200);
    EXPECT_EQ(Scalar(My(), "select count(*) from " + m_name + ".s where code = 'upd'"), 0);
}

// Where a table cannot be split, it is copied in one stream and the log says why, once.
TEST_F(ParallelRunDb, ATableThatCannotBeSplitIsCopiedInOneStreamAndTheLogSaysWhy)
{
    Pg().ExecSQL("create table " + m_name + ".nokey (id int, code text)");
    Pg().ExecSQL("insert into " + m_name + ".nokey select g, 'ok' from generate_series(1, 100) g");
    My().ExecSQL("create table " + m_name + ".nokey (id int primary key, code varchar(5))");
    Table("loose", 100);
    My().ExecSQL("alter table " + m_name + ".loose add unique key by_code (code)");
    Table("tiny", 10);   // one page
    Pg().ExecSQL("create table " + m_name + ".parted (id int primary key, code text) partition by range (id)");
    Pg().ExecSQL("create table " + m_name + ".parted1 partition of " + m_name + ".parted for values from (0) to (5000)");
    Pg().ExecSQL("create table " + m_name + ".parted2 partition of " + m_name +
                 ".parted for values from (5000) to (10000)");
    Pg().ExecSQL("insert into " + m_name + ".parted select g, 'ok' from generate_series(0, 9999) g");
    My().ExecSQL("create table " + m_name + ".parted (id int primary key, code varchar(5))");
    struct TCase {
        std::string table, extra, reason;
    };
    const TCase cases[] = {
        {"nokey", "", "the source table has no primary key and no unique key on NOT NULL columns."},
        {"loose", "", "the destination key (code) does not hold the source's key (id)."},
        {"nokey", "LoadRowsType=Part\r\nLoadRows=10\r\nSkipRows=5\r\n", "a row window is set."},
        {"tiny", "", "the table has too few rows."},
        {"parted", "", "the source is a partitioned table."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table + " " + c.extra);
        const std::vector<std::string> lines = LogLines(Execute(c.table + ".uld", OneTable(c.table, c.extra), 1, 2));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "The table is copied in one stream: " + c.reason), 1);
    }
}

// Stop during a run of two items at once, each in two streams: every stream ends, each item's
// count is the rows in its table, and every connection the run opened is closed again.
TEST_F(ParallelRunDb, StopEndsEveryStreamAndGivesTheConnectionsBack)
{
    for (const char* table : {"p", "q", "r"})
        Table(table, 40000);
    const long long before = OpenConnections();
    std::atomic<bool> done{false};
    std::thread stopper;
    Execute("stop.ula", ManyTables("p,q,r"), 2, 2, [&](TConvertSessionExecutor& executor) {
        stopper = std::thread([&] {
            while (!done.load() && Scalar(*ConnectTestServer("MySQL", *MysqlServer()),
                                          "select count(*) from " + m_name + ".p") < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            executor.Stop();
        });
    });
    done.store(true);
    stopper.join();
    long long total = 0;
    for (const char* table : {"p", "q", "r"}) {
        const long long count = MyCount(table);
        total += count;
        EXPECT_LT(count, 40000) << table;
    }
    EXPECT_EQ(m_executor->TotalConverted(), total);
    EXPECT_FALSE(m_executor->FailedItems().empty());
    long long after = OpenConnections();
    for (int wait = 0; wait < 100 && after > before; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = OpenConnections();
    }
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace corvantis::test
