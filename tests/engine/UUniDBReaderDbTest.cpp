// The database reader against the real servers: statements, counting, positioning and value texts.
#include "engine/UDataReader.h"
#include "engine/UUniDBReader.h"
#include "UDbSidesFixture.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

class UniDBReaderDb : public TDbSidesTest {
protected:
    // A reader on the PostgreSQL side for a table or a query statement.
    std::unique_ptr<TUniDBReader> Reader(const std::string& kind, const std::string& statement,
                                         TUniConnection* connection = nullptr)
    {
        auto reader = std::make_unique<TUniDBReader>();
        reader->SetConnection(connection ? connection : &Pg());
        reader->SetFetchRows(7);
        reader->SourceKind = kind;
        reader->SchemaName = kind == "Table" ? Name() : "";
        reader->TableName = kind == "Table" ? "t" : "";
        reader->Statement = statement;
        return reader;
    }

    // Every value of column 0 the reader serves from its current position on.
    static std::vector<std::string> FirstColumn(TDataReader& reader)
    {
        std::vector<std::string> values;
        for (; reader.HasNext(); reader.Next())
            values.push_back(reader.FilteredValue(0));
        return values;
    }

    void CreateNumbers(int rows)
    {
        Pg().ExecSQL("create table " + Name() + ".t (n integer, label text)");
        Pg().ExecSQL("insert into " + Name() + ".t select g, 'row ' || g from generate_series(1, " +
                     std::to_string(rows) + ") g");
    }

    std::string Table() const { return "select * from " + Name() + ".t"; }
};

TEST_F(UniDBReaderDb, OpenFirstLimitsATableButRunsAQueryWhole)
{
    CreateNumbers(25);
    auto table = Reader("Table", Table() + " order by n");
    table->OpenFirst(10);
    EXPECT_EQ(table->LimitedStatement(), Table() + " order by n limit 10");
    EXPECT_EQ(table->RecordCount(), 10);
    EXPECT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(table->FieldName(1), "label");
    EXPECT_EQ(FirstColumn(*table), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    table->Close();
    EXPECT_EQ(table->FieldCount(), 0);
    EXPECT_EQ(table->RecordCount(), 0);

    auto query = Reader("Query", "select n from " + Name() + ".t where n > 5 order by n");
    query->OpenFirst(10);
    EXPECT_EQ(query->LimitedStatement(), "");
    EXPECT_EQ(query->RecordCount(), 20);
    EXPECT_EQ(query->RecordIndex(), 1);
    EXPECT_EQ(FirstColumn(*query).size(), 20u);
    query->Close();
}

TEST_F(UniDBReaderDb, DeclareReadsBothWaysAndPivotIsCountedApart)
{
    CreateNumbers(3);
    struct Case {
        std::string statement;
        bool uniDirectional, queryRecCount;
    };
    const Case cases[] = {
        {"select n from " + Name() + ".t", true, true},
        {"select n, 'declare x' as d from " + Name() + ".t", false, true},
        {"select n as pivot from " + Name() + ".t", true, false},
        {"select n as unpivot from " + Name() + ".t", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        auto reader = Reader("Query", c.statement);
        reader->Open();
        EXPECT_EQ(reader->OpenedUniDirectional(), c.uniDirectional);
        EXPECT_EQ(reader->OpenedWithRecordCount(), c.queryRecCount);
        EXPECT_EQ(reader->RecordCount(), 3);
        reader->GotoIndex(1);
        EXPECT_EQ(FirstColumn(*reader), (std::vector<std::string>{"1", "2", "3"}));
        reader->Close();
    }
}

TEST_F(UniDBReaderDb, TheSourceTextReachesTheServerUnchanged)
{
    // ":k" is an array bound here, no parameter.
    auto reader = Reader("Query", "select (array[10,20,30])[2:k] as a from (select 3 as k) s");
    reader->Open();
    EXPECT_EQ(reader->RecordCount(), 1);
    EXPECT_EQ(reader->FilteredValue(0), "{20,30}");
    reader->Close();
}

TEST_F(UniDBReaderDb, GotoIndexNamesWhyItCannotStart)
{
    CreateNumbers(2);
    auto reader = Reader("Table", Table());
    EXPECT_EQ(ErrorOf([&] { reader->GotoIndex(1); }), "Query is not active");

    reader->Open();
    reader->GotoIndex(2);
    EXPECT_EQ(reader->FieldValue(0), "2");
    reader->GotoIndex(1);   // never moves back
    EXPECT_EQ(reader->RecordIndex(), 2);
    reader->Next();
    reader->Close();

    // OpenFirst keeps the record index, so an empty table is found at its end.
    Pg().ExecSQL("delete from " + Name() + ".t");
    reader->OpenFirst(10);
    EXPECT_EQ(reader->RecordIndex(), 3);
    EXPECT_EQ(ErrorOf([&] { reader->GotoIndex(1); }), "Query is end");
    reader->Close();
}

TEST_F(UniDBReaderDb, FailedCountGivesMinusOneAndTheRowsAreStillRead)
{
    CreateNumbers(20);   // more rows than one fetch brings
    // MySQL: two "select" keywords ask for the count query, whose derived table repeats a column.
    auto mysql = Reader("Query", "select a, a from (select 1 as a union all select 2) s", &My());
    mysql->Open();
    EXPECT_EQ(mysql->RecordCount(), -1);
    mysql->GotoIndex(1);
    EXPECT_EQ(FirstColumn(*mysql), (std::vector<std::string>{"1", "2"}));
    mysql->Close();

    // PostgreSQL: the count query fails inside the reading transaction (the comment swallows its
    // closing bracket); the rows of the open cursor are still served.
    auto pg = Reader("Query", "select n from " + Name() + ".t order by n -- pivot of the week");
    pg->Open();
    EXPECT_EQ(pg->RecordCount(), -1);
    pg->GotoIndex(1);
    const auto values = FirstColumn(*pg);
    ASSERT_EQ(values.size(), 20u);
    EXPECT_EQ(values.back(), "20");
    pg->Close();
}

TEST_F(UniDBReaderDb, AFailingSourceRaisesAndNeverReadsAsEmpty)
{
    const std::string missing = "relation \"" + Name() + ".missing\" does not exist";
    const std::string select = "select * from " + Name() + ".missing";
    auto query = Reader("Query", select);
    EXPECT_EQ(ErrorOf([&] { query->Open(); }), select + "\r\n" + missing);
    EXPECT_FALSE(query->HasNext());
    auto table = Reader("Table", select);
    EXPECT_EQ(ErrorOf([&] { table->OpenFirst(10); }), missing);
    EXPECT_EQ(table->FieldCount(), 0);
    // A statement without rows is no source either.
    const std::string create = "create table " + Name() + ".made (n integer)";
    auto noRows = Reader("Query", create);
    EXPECT_EQ(ErrorOf([&] { noRows->Open(); }), create + "\r\nThe source statement returns no rows.");
    // In a script the rows of the last statement are served, even when an earlier one failed.
    auto script = Reader("Query", select + "; select 5 as five");
    script->Open();
    EXPECT_EQ(script->FilteredValue(0), "5");
    script->Close();
}

TEST_F(UniDBReaderDb, ValuesKeepNullsBytesAndFractions)
{
    Pg().ExecSQL("create table " + Name() + ".t (id integer, txt text, b bytea, ts timestamp(3), d date)");
    Pg().ExecSQL("insert into " + Name() + ".t values (1, null, null, null, null), "
                 "(2, '', '\\x0aff'::bytea, '2020-01-02 03:04:05.007', '2020-01-02')");
    auto reader = Reader("Table", Table() + " order by id");
    reader->Open();
    reader->GotoIndex(1);
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(reader->FieldIsNull(i)) << i;
        EXPECT_EQ(reader->FilteredValue(i), "") << i;
    }
    reader->Next();
    EXPECT_FALSE(reader->FieldIsNull(1));
    EXPECT_EQ(reader->FilteredValue(1), "");
    EXPECT_EQ(reader->FilteredValue(2), std::string("\x0a\xff", 2));
    EXPECT_EQ(reader->FilteredValue(3), "2020-01-02 03:04:05.007000");
    EXPECT_EQ(reader->FilteredValue(4), "2020-01-02");

    // The column wrapper passes the null flag of the column it reads; an unmapped column is empty.
    TPartColumnDataReader columns(*reader, {"2", "-1", "1"});
    EXPECT_EQ(columns.FieldName(0), "b");
    EXPECT_EQ(columns.FieldName(1), "");
    EXPECT_EQ(columns.FilteredValue(1), "");
    EXPECT_FALSE(columns.FieldIsNull(2));
    reader->Close();
}

TEST_F(UniDBReaderDb, RowWindowSkipsThenLoads)
{
    CreateNumbers(100);
    auto reader = Reader("Table", Table() + " order by n");
    struct Case {
        long long loadRows, count;
        std::string last;
    };
    for (const auto& c : {Case{5, 5, "8"}, Case{500, 97, "100"}, Case{0, 0, ""}}) {
        SCOPED_TRACE(c.loadRows);
        TPartRowDataReader window(*reader, 4, c.loadRows);
        window.Open();
        EXPECT_EQ(window.RecordCount(), c.count);
        window.GotoIndex(1);
        EXPECT_EQ(window.RecordIndex(), 1);
        EXPECT_EQ(window.FilteredValue(0), "4");
        // The window ends by itself, whatever the loop checks besides.
        const auto values = FirstColumn(window);
        EXPECT_EQ(values.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(values.empty() ? std::string() : values.back(), c.last);
        window.Close();
    }

    // An empty window that is never positioned serves none of the rows it would skip.
    TPartRowDataReader empty(*reader, 4, 0);
    empty.Open();
    EXPECT_FALSE(empty.HasNext());
    empty.Close();

    // An unknown count stays unknown, and the limit still holds.
    auto uncounted = Reader("Query", "select a, a from (select 1 as a union all select 2 union all select 3 "
                                     "union all select 4) s order by 1", &My());
    TPartRowDataReader window(*uncounted, 2, 2);
    window.Open();
    EXPECT_EQ(window.RecordCount(), -1);
    window.GotoIndex(1);
    EXPECT_EQ(FirstColumn(window), (std::vector<std::string>{"2", "3"}));
    window.Close();
}

}  // namespace
}  // namespace corvantis::test
