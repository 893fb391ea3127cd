// The session executor run in process against the real servers: stop, failed items, rejected rows.
#include "app/UConvertSessionExecutor.h"

#include "app/UConvertSession.h"
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UDestTableCreation.h"
#include "base/UClassCreators.h"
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
#include "support/URunSidesDbTest.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace corvantis::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Records the result of every item as "name: word".
class TRecordingBatchOutputer : public TBatchOutputer {
public:
    // Keeps the name only until the next SetResult pairs it with a result word, so each entry is
    // right only if the executor names an item before it reports that item's result.
    void SetItemName(const std::string& name) override { m_name = name; }
    void SetResult(const std::string& word) override { Results.push_back(m_name + ": " + word); }
    // One entry per SetResult call, in call order, so index 1 is the second item the executor
    // reported.
    std::vector<std::string> Results;

private:
    std::string m_name;
};

// Each test builds its own tables in the m_name schema: the source side through m_pg, using
// Postgres SQL, and the destination side through m_my, then reads the destination back with
// MyCount.
class ConvertSessionExecutorDb : public TRunSidesDbTest {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        LogOnSides();
    }

    void TearDown() override
    {
        // Dropping the sides after every test means the next test's SetUp logs on afresh instead
        // of reusing this test's connections.
        m_sides.reset();
    }

    // Source rows get ids 1..rows. Every fourth id gets a long code such as 'far too long 4' (14
    // characters) and the rest get 'okN'. With myCode varchar(5), 12 rows give 3 rows that cannot
    // fit (4, 8, 12) and 9 that can, since 'ok12' has 4 characters. The destination table starts
    // empty.
    void Table(const std::string& table, int rows, const std::string& myCode = "varchar(40)")
    {
        m_pg->GetConnection().ExecSQL("create table " + m_name + "." + table + " (id int primary key, code text)");
        m_pg->GetConnection().ExecSQL("insert into " + m_name + "." + table +
                                      " select g, case when g % 4 = 0 then 'far too long ' || g else 'ok' || g end "
                                      "from generate_series(1," + std::to_string(rows) + ") g");
        m_my->GetConnection().ExecSQL("create table " + m_name + "." + table + " (id int primary key, code " +
                                      myCode + ")");
    }

    // Counts the rows that actually reached the destination, so the test can check it against the
    // executor's own counters.
    long long MyCount(const std::string& table)
    {
        TUniQuery q(&m_my->GetConnection());
        q.SetSQL("select count(*) from " + m_name + "." + table);
        q.Open();
        return q.Field(0).AsLargeInt();
    }

    // Loads the session and runs it with a log outputer; answers the log text.
    std::string Execute(const std::string& name, const std::string& load,
                        const std::function<void(TConvertSessionExecutor&)>& prepare = {})
    {
        // The file holds only a [Load] section, so the session runs on the sides already logged on
        // in SetUp.
        const std::string file = m_dir.File(name);
        WriteFileAtomically(file, "[Load]\r\n" + load);
        auto session = CheckedCast<TConvertSession>(m_sides->SessionFactory().LoadSession(file), file, "TConvertSession");
        // The log is written to "<name>.log" next to the session file, and this method reads it
        // back once the run is over.
        TLogConvertOutputer outputer(m_dir.File(name + ".log"));
        // The executor is kept in the fixture so that tests can read ItemsAttempted, FailedItems
        // and the other counters after Execute returns.
        m_executor = std::make_unique<TConvertSessionExecutor>();
        m_executor->SetSession(*session);
        m_executor->SetOutputer(outputer);
        // The hook runs after the session and outputer are set but before Execute, so Stop
        // callbacks and batch outputers are in place for the whole run.
        if (prepare)
            prepare(*m_executor);
        // Execute is expected to answer true even when items fail or the run is stopped; failures
        // show only in the counters and the log.
        EXPECT_TRUE(m_executor->Execute());
        return ReadTextFileIfExists(m_dir.File(name + ".log"));
    }

    // Each map is "-1;source;dest", and maps are joined by '|'. SelectedItems is comma-separated.
    // LoadType=Replace applies to every table of the set.
    std::string ManyTables(const std::string& maps, const std::string& selected)
    {
        return "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" + m_name +
               "\r\nSelectedItems=" + selected + "\r\nDestSchema=" + m_name + "\r\nLoadType=Replace\r\nTableMaps=" +
               maps + "\r\n";
    }
};

TEST_F(ConvertSessionExecutorDb, StopDuringTheSecondItemEndsItPartlyAndRunsNoMore)
{
    Table("a", 5);
    Table("b", 50);
    Table("c", 5);
    int rows = 0;
    const std::string log = Execute("stop.ula", ManyTables("-1;a;a|-1;b;b|-1;c;c", "a,b,c"),
                                    [&](TConvertSessionExecutor& executor) {
                                        executor.Converter().SetProcessMessages([&] {
                                            // The callback fires once per row. Table a has 5 rows,
                                            // so call 15 is the 10th row of b, and Stop is
                                            // requested there.
                                            if (++rows == 5 + 10)
                                                executor.Stop();
                                        });
                                    });
    // Exactly 15 calls means no row was handled after Stop, neither the rest of b nor any row of
    // c.
    EXPECT_EQ(rows, 15);
    EXPECT_EQ(m_executor->ItemsAttempted(), 2);
    // Item c was never started, yet it is not counted as not run: a stopped run leaves ItemsNotRun
    // at 0.
    EXPECT_EQ(m_executor->ItemsNotRun(), 0);
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);
    EXPECT_EQ(MyCount("a"), 5);
    EXPECT_EQ(MyCount("b"), 10);   // the row in hand when Stop came is the last one
    EXPECT_EQ(MyCount("c"), 0);
    EXPECT_THAT(log, HasSubstr("] Stopped\r\n"));
    // The closing summary counts all 3 maps, the 2 items that were reached, a as succeeded and b
    // as failed partly.
    EXPECT_THAT(log, HasSubstr("] Total 3 tables\r\n"));
    EXPECT_THAT(log, HasSubstr("] Converted 2 tables\r\n"));
    EXPECT_THAT(log, HasSubstr("] Succeeded 1 tables\r\n"));
    EXPECT_THAT(log, HasSubstr("] Failed (partly) 1 tables\r\n"));
}

TEST_F(ConvertSessionExecutorDb, ItemFailingInConfigOneIsListedByIndexAndTheOthersRun)
{
    Table("a", 3);
    Table("c", 4);
    TRecordingBatchOutputer results;
    // Table "missing" exists on neither side, so the middle map fails while its item is being
    // configured, before any row is read.
    const std::string log = Execute("fail.ula", ManyTables("-1;a;a|-1;missing;missing|-1;c;c", "a,c"),
                                    [&](TConvertSessionExecutor& executor) { executor.SetBatchOutputer(&results); });
    // All three maps report a result, including the one that failed, so the third item still runs
    // after the failure.
    ASSERT_EQ(results.Results.size(), 3u);
    // Because the item failed before it had a name, it is reported by its zero-based position in
    // TableMaps.
    EXPECT_EQ(results.Results[1], "Item on index: 1: Failed");
    EXPECT_THAT(results.Results[2], testing::EndsWith(": Success"));
    EXPECT_EQ(MyCount("a"), 3);
    EXPECT_EQ(MyCount("c"), 4);
    EXPECT_EQ(m_executor->ItemsNotRun(), 1);
    EXPECT_THAT(m_executor->FailedItems(), ElementsAre("Item on index: 1"));
    EXPECT_THAT(log, HasSubstr("] Convert Failed\r\n"));
    EXPECT_THAT(log, HasSubstr("] ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception\r\n"));
    // 3 rows from a plus 4 rows from c make 7 records.
    EXPECT_THAT(log, HasSubstr("] Total Convert Records: 7\r\n"));
    const std::size_t closing = log.find("] Total 3 tables");
    ASSERT_NE(closing, std::string::npos);
    std::vector<std::string> tail;
    // Only the text after each line's "] " is kept, so the timestamp prefix does not affect the
    // comparison of the closing lines.
    for (const auto& line : SplitLines(log.substr(closing))) {
        const std::size_t end = line.find("] ");
        if (end != std::string::npos)
            tail.push_back(line.substr(end + 2));
    }
    EXPECT_THAT(tail, ElementsAre("Total 3 tables", "Converted 3 tables", "Succeeded 2 tables",
                                  "Failed (partly) 1 tables", "Failed (partly) tables:", "Item on index: 1"));
}

TEST_F(ConvertSessionExecutorDb, WriteErrorsGoToTheRejectedRowFile)
{
    // With varchar(5), the 12 rows split into 9 that fit and 3 that cannot (ids 4, 8 and 12), as
    // traced in Table.
    Table("w", 12, "varchar(5)");
    const std::string log = Execute(
        "w.uld", "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_name +
                     "\r\nSourceTable=w\r\nDestSchema=" + m_name + "\r\nDestTable=w\r\nLoadType=1\r\n");
    EXPECT_EQ(MyCount("w"), 9);
    // Rejected rows alone are enough to list the item as failed, even though the run carried on
    // past them.
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);
    EXPECT_THAT(log, HasSubstr("] 9 records    Elapsed: "));
    EXPECT_THAT(log, HasSubstr(".  3 rows can not convert.\r\n"));
    // The rejected rows go to "<table>_bad.csv" in the Corvantis folder under the test directory's
    // documents folder. Each field is quoted and each line ends in CRLF.
    const std::string bad = ReadTextFileIfExists(m_dir.File("documents") + "/Corvantis/w_bad.csv");
    EXPECT_THAT(bad, HasSubstr("\"4\",\"far too long 4\"\r\n"));
    EXPECT_THAT(bad, HasSubstr("\"12\",\"far too long 12\"\r\n"));
    EXPECT_THAT(bad, Not(HasSubstr("ok1")));
}

// The source fails part-way (division by zero at row 2601): the rows read before it still reach
// the table, including those the writer had gathered but not yet sent, and the item's count says so.
TEST_F(ConvertSessionExecutorDb, ASourceFailingMidReadKeepsTheRowsReadAndCountsThem)
{
    // The expression 100 / (2601 - g) fails only when g reaches 2601, so rows 1..2600 are read
    // before the source raises the error.
    m_pg->GetConnection().ExecSQL("create view " + m_name +
                                  ".q as select g as id, (100 / (2601 - g))::text as code from generate_series(1, 3000) g");
    m_my->GetConnection().ExecSQL("create table " + m_name + ".q (id int primary key, code varchar(40))");
    const std::string log = Execute(
        "q.uld", "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_name +
                     "\r\nSourceTable=q\r\nDestSchema=" + m_name + "\r\nDestTable=q\r\nLoadType=0\r\n");
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);
    EXPECT_EQ(MyCount("q"), 2600);
    // The executor's converted counter must match what is in the table, with no rows lost from the
    // writer's unsent batch.
    EXPECT_EQ(m_executor->Converter().Status().Converted, 2600);
    EXPECT_THAT(log, HasSubstr("] division by zero\r\n"));
}

TEST_F(ConvertSessionExecutorDb, ToBeCreatedInAnyLetterCaseCreatesTheTable)
{
    Table("a", 3);
    m_pg->GetConnection().ExecSQL("create table " + m_name + ".fresh (id int primary key, code text)");
    m_pg->GetConnection().ExecSQL("insert into " + m_name + ".fresh values (1, 'one'), (2, 'two')");
    // The destination name "to be CREATED" is recognised as the create marker regardless of letter
    // case, and the new table takes the source name "fresh".
    const std::string log = Execute("new.ula", ManyTables("-1;a;a|-1;fresh;to be CREATED", "a,fresh"));
    EXPECT_EQ(MyCount("a"), 3);
    EXPECT_EQ(MyCount("fresh"), 2) << log;
    EXPECT_TRUE(m_executor->FailedItems().empty()) << log;
}

// A window stops a run from its own thread while the row loop and the send thread are busy: the
// stop is taken, no further item starts, and the rows the item counts are the rows in the table.
TEST_F(ConvertSessionExecutorDb, StopFromAnotherThreadEndsTheRunWithTheTableMatchingTheCounts)
{
    // The text column means no row is rejected, so every row read can reach the table and only
    // Stop cuts the item short.
    Table("big", 20000, "text");
    Table("after", 5);
    // Both counters are atomic because the row loop and the stopper thread touch them at the same
    // time.
    std::atomic<int> rows{0};
    std::atomic<bool> done{false};
    std::thread stopper;
    const std::string log = Execute("stop-thread.ula", ManyTables("-1;big;big|-1;after;after", "big,after"),
                                    [&](TConvertSessionExecutor& executor) {
                                        executor.Converter().SetProcessMessages([&] { ++rows; });
                                        // The stopper waits for 3000 rows, then calls Stop from
                                        // outside the run's thread while rows are still flowing.
                                        stopper = std::thread([&] {
                                            while (rows.load() < 3000 && !done.load())
                                                std::this_thread::yield();
                                            executor.Stop();
                                        });
                                    });
    // Setting done lets the stopper leave its wait even if the run ended before 3000 rows. Joining
    // it here, before any check, also keeps it from calling Stop on an executor the test has moved
    // on from.
    done.store(true);
    stopper.join();
    EXPECT_THAT(log, HasSubstr("] Stopped\r\n"));
    EXPECT_EQ(m_executor->ItemsAttempted(), 1);
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);
    const long long inTable = MyCount("big");
    // Rows may still arrive between reaching the 3000 threshold and the stop taking effect, so
    // only bounds are checked, not an exact count.
    EXPECT_GE(inTable, 3000);
    EXPECT_LT(inTable, 20000);
    // The count the executor reports must be exactly the rows in the table, whatever the send
    // thread had buffered when the stop came.
    EXPECT_EQ(m_executor->TotalConverted(), inTable);
    EXPECT_EQ(MyCount("after"), 0);
}

}  // namespace
}  // namespace corvantis::test
