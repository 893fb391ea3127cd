// Scripts of the data-access layer run statement by statement on the real servers.
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "db/UUniTestFixture.h"

namespace corvantis::test {
namespace {

// Uses the same fixture as the query tests: a PostgreSQL schema and a MySQL database of its own
// for each test.
class UniScript : public TUniDbFixture {};

TEST_F(UniScript, RunsEveryStatementAndCountsAffectedRows)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniScript script(c);
        // The ; inside 'x;y', the doubled quote in 'it''s' and the ; in the comment line must not
        // split statements, so 3 statements run and affected rows add up to 2 inserted plus 2
        // updated, 4.
        script.SetSQL("create table t (a int, b varchar(10));\n"
                      "insert into t values (1, 'x;y'), (2, 'it''s');\n"
                      "-- a comment; with a delimiter\n"
                      "update t set a = a + 10;");
        EXPECT_TRUE(script.Execute());
        EXPECT_EQ(script.StatementsRun(), 3);
        EXPECT_EQ(script.RowsAffected(), 4);
    }
}

TEST_F(UniScript, FirstErrorRaisesWithoutAHandler)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniScript script(c);
        // The second statement fails and nothing handles it, so the script stops there: the table
        // exists, but the third insert never ran, leaving a count of 0.
        script.SetSQL("create table t (a int); insert into missing values (1); insert into t values (1);");
        EXPECT_THROW(script.Execute(), EUniError);
        TUniQuery query(c);
        query.SetSQL("select count(*) from t");
        query.Open();
        EXPECT_EQ(query.AsString(0), "0");
    }
}

TEST_F(UniScript, ErrorHandlerDecidesWhetherToGoOn)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        c->ExecSQL("create table t (a int)");
        // The handler's return decides: Stop ends the script after the failure, so only the first
        // insert counts (1 row), and Continue also runs the third (2 rows). Either way Execute
        // returns false and ErrorCount is 1.
        for (const auto action : {TScriptErrorAction::Stop, TScriptErrorAction::Continue}) {
            c->ExecSQL("delete from t");
            std::vector<std::string> failed;
            TUniScript script(c);
            script.SetSQL("insert into t values (1);\ninsert into missing values (2);\ninsert into t values (3);");
            script.SetOnError([&](const TScriptStatement& statement, const std::string& message) {
                // statement.line is the 1-based line where the failing statement starts, 2 here,
                // and its text has no trailing delimiter.
                failed.push_back(std::to_string(statement.line) + ": " + statement.text + " / " +
                                 (message.empty() ? "no message" : "message"));
                return action;
            });
            EXPECT_FALSE(script.Execute());
            EXPECT_EQ(failed, std::vector<std::string>{"2: insert into missing values (2) / message"});
            EXPECT_EQ(script.ErrorCount(), 1);
            EXPECT_EQ(script.RowsAffected(), action == TScriptErrorAction::Stop ? 1 : 2);
        }
    }
}

TEST_F(UniScript, DataSetServesTheRowsOfTheLastStatement)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        // The query has no connection of its own; SetDataSet lets the script open the last
        // statement's rows in it, streamed in blocks of 2.
        TUniQuery query;
        query.SetUniDirectional(true);
        query.SetFetchRows(2);
        TUniScript script(c);
        script.SetDataSet(&query);
        script.SetSQL("create table t (a int);\ninsert into t values (1), (2), (3);\nselect a from t order by a");
        EXPECT_TRUE(script.Execute());
        ASSERT_TRUE(query.Active());
        std::string values;
        for (; !query.Eof(); query.Next())
            values += query.AsString(0);
        EXPECT_EQ(values, "123");
    }
}

TEST_F(UniScript, MysqlDelimiterBlocksReachTheServerWhole)
{
    TUniScript script(my.get());
    // The DELIMITER lines are directives, not statements, so the procedure body's inner semicolons
    // stay in one statement; only create and call run, and @n ends as 2 from the last select into.
    script.SetSQL("DELIMITER //\n"
                  "create procedure p(out n int) begin select 1 into n; select 2 into n; end//\n"
                  "DELIMITER ;\n"
                  "call p(@n);");
    EXPECT_TRUE(script.Execute());
    EXPECT_EQ(script.StatementsRun(), 2);
    TUniQuery query(my.get());
    query.SetSQL("select @n");
    query.Open();
    EXPECT_EQ(query.AsString(0), "2");
}

TEST_F(UniScript, PostgresDollarQuotedBodiesReachTheServerWhole)
{
    TUniScript script(pg.get());
    // The $$-quoted body contains semicolons yet goes to the server as one statement, so with
    // select f() exactly 2 run.
    script.SetSQL("create function f() returns int language plpgsql as $$ begin return 7; end; $$;\nselect f();");
    EXPECT_TRUE(script.Execute());
    EXPECT_EQ(script.StatementsRun(), 2);
}

}  // namespace
}  // namespace corvantis::test
