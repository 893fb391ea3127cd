// Source options against a real PostgreSQL source: columns and sample, selection and the reader.
#include "../engine/UDbSidesFixture.h"
#include "base/UMyIniFile.h"
#include "engine/UUniDBReader.h"
#include "options/UQuerySourceOptions.h"
#include "options/USchemaChoiceOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableSourceOptions.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using TNames = std::vector<std::string>;

class SourceOptionsDb : public TDbSidesTest {
protected:
    void SetUp() override
    {
        TDbSidesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Table t gets 15 rows: id 1 to 15, name "name N", and d from 2020-01-01 plus N-1 days, so
        // row 15 has 2020-01-15.
        Pg().ExecSQL("create table " + Name() + ".t (id integer, name text, d date)");
        Pg().ExecSQL("insert into " + Name() + ".t select g, 'name ' || g, date '2020-01-01' + g - 1 "
                     "from generate_series(1, 15) g");
    }

    static const TUniDBReader& DBReader(TSourceOptions& options)
    {
        // The downcast assumes the options' reader is a TUniDBReader, which these tests rely on to
        // inspect its statements.
        return static_cast<const TUniDBReader&>(options.Reader());
    }

    // Every row the reader serves after the engine's open and positioning.
    static std::vector<TNames> ReadAll(TDataReader& reader)
    {
        std::vector<TNames> rows;
        // GotoIndex(1) positions the reader on the first row after Open, as the engine does; Close
        // at the end leaves the reader closed for any later checks.
        reader.Open();
        reader.GotoIndex(1);
        for (; reader.HasNext(); reader.Next()) {
            TNames row;
            for (int i = 0; i < reader.FieldCount(); ++i)
                row.push_back(reader.FilteredValue(i));
            rows.push_back(row);
        }
        reader.Close();
        return rows;
    }

    // The schema and table are quoted as PostgreSQL identifiers, matching the statements the
    // reader builds.
    std::string Quoted() const { return "\"" + Name() + "\".\"t\""; }
};

TEST_F(SourceOptionsDb, RefreshReadsTheColumnsAndAtMostTenRows)
{
    TTableSourceOptions table;
    table.SetSchema(Name());
    table.SetItemName("t");
    // Refresh fetches the column names and a sample through a "limit 10" statement, so only 10 of
    // the 15 rows arrive. The reader is closed afterwards, which is why its field count is 0.
    table.Refresh();
    EXPECT_EQ(table.OriginColumnNames, (TNames{"id", "name", "d"}));
    ASSERT_EQ(table.SampleRows.size(), 10u);
    EXPECT_EQ(table.SampleRows[0], (TNames{"1", "name 1", "2020-01-01"}));
    EXPECT_EQ(DBReader(table).LimitedStatement(), "select * from " + Quoted() + " limit 10");
    EXPECT_EQ(table.Reader().FieldCount(), 0);   // closed again

    TQuerySourceOptions query;
    // A trailing semicolon and line break do not stop the query from being described; only ids 13
    // to 15 match, so the sample has three rows.
    query.SetSql("select name, id from " + Name() + ".t where id > 12 order by id;\r\n");
    query.Refresh();
    EXPECT_EQ(query.OriginColumnNames, (TNames{"name", "id"}));
    EXPECT_EQ(query.SampleRows, (std::vector<TNames>{{"name 13", "13"}, {"name 14", "14"}, {"name 15", "15"}}));

    table.SetItemName("missing");
    // The PostgreSQL error text is passed through unchanged, and the columns from the earlier
    // refresh are cleared.
    EXPECT_EQ(ErrorOf([&] { table.Refresh(); }), "relation \"" + Name() + ".missing\" does not exist");
    EXPECT_TRUE(table.OriginColumnNames.empty());
}

TEST_F(SourceOptionsDb, WithoutSelectionEveryColumnIsListedByName)
{
    TTableSourceOptions table;
    table.SetSchema(Name());
    table.SetItemName("t");
    // With nothing selected, PrepareConvert selects every column by position and name and builds
    // an explicit column list instead of "select *".
    table.PrepareConvert();
    EXPECT_EQ(table.SelectedColumns, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table.SelectedColumnNames, (TNames{"id", "name", "d"}));
    EXPECT_EQ(DBReader(table).Statement, "select \"id\",\"name\",\"d\" from " + Quoted());
    EXPECT_EQ(table.TableStruct().SelectedColumnNames, (TNames{"id", "name", "d"}));
    // Each selected column is listed as "name=type" with CRLF; a PostgreSQL text column maps to
    // ftWideMemo.
    EXPECT_EQ(table.FieldTypeListText(), "id=ftInteger\r\nname=ftWideMemo\r\nd=ftDate\r\n");
    TDataReader& reader = table.GetDataReader();
    EXPECT_EQ(&reader, &table.Reader());
    const auto rows = ReadAll(reader);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.back(), (TNames{"15", "name 15", "2020-01-15"}));
}

TEST_F(SourceOptionsDb, StoredColumnsAreTheOnlyOnesRead)
{
    TTempDir dir;
    const std::string file = dir.File("session.uld");
    {
        TIniFile ini(file);
        // The stored positions and names pick only id and d, and the built statement reads just
        // those two columns.
        ini.WriteString("Load", "Columns", "1|3");
        ini.WriteString("Load", "SelectedColumnNames", "id|d");
        ini.WriteString("Load", "SourceSchema", Name());
        ini.WriteString("Load", "SourceTable", "t");
        ini.UpdateFile();
    }
    TTableSourceOptions table;
    table.LoadFromFile(file, "Load");
    table.PrepareConvert();
    EXPECT_EQ(DBReader(table).Statement, "select \"id\",\"d\" from " + Quoted());
    EXPECT_EQ(table.TableStruct().SelectedColumnNames, (TNames{"id", "d"}));
    const auto rows = ReadAll(table.GetDataReader());
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.front(), (TNames{"1", "2020-01-01"}));

    // A query keeps its statement and narrows (and reorders) through the column reader.
    TQuerySourceOptions query;
    query.SetSql("select * from " + Name() + ".t order by id");
    // A query keeps its own statement; the column reader narrows it to positions 2 and 0, which
    // also reverses the order to d, id.
    query.SelectedColumns = {2, 0};
    query.SelectedColumnNames = {"d", "id"};
    query.PrepareConvert();
    TDataReader& reader = query.GetDataReader();
    EXPECT_EQ(reader.FieldCount(), 2);
    const auto queried = ReadAll(reader);
    EXPECT_EQ(reader.FieldName(0), "");   // closed: the inner reader has no columns now
    ASSERT_EQ(queried.size(), 15u);
    EXPECT_EQ(queried.front(), (TNames{"2020-01-01", "1"}));

    // Positions without names (older sessions) keep their order too.
    query.SelectedColumnNames.clear();
    // Positions without names still set the output order: 2, 1, 0 gives d, name, id.
    query.SelectedColumns = {2, 1, 0};
    EXPECT_EQ(ReadAll(query.GetDataReader()).front(), (TNames{"2020-01-01", "name 1", "1"}));
}

TEST_F(SourceOptionsDb, ManyToManyReadsEveryColumnOfTheNextTableUnlessMapped)
{
    Pg().ExecSQL("create table " + Name() + ".u (p integer, q text, r text, s text)");
    Pg().ExecSQL("insert into " + Name() + ".u values (1, 'q', 'r', 's')");
    for (const bool mapColumns : {false, true}) {
        SCOPED_TRACE(mapColumns);
        auto choice = std::make_unique<TSchemaChoiceOptions>();
        choice->Schema.SourceSchema = Name();
        choice->ItemsOptions.SelectedItems = {"t", "u"};
        TNItemSourceSetOptions set("Table", std::string(kSetTypeNToN), std::make_unique<TTableSourceOptions>(),
                                   std::move(choice));
        TSourceOptions& options = set.SourceOptions();
        // Selecting item 0 loads table t, where a single column (position 1, "name") is chosen;
        // selecting item 1 then switches to table u and refreshes its columns.
        set.SelectItem(0);
        options.MapColumns = mapColumns;
        options.ClearSelection();
        options.AddColumn(1, "name");
        set.SelectItem(1);
        EXPECT_EQ(options.OriginColumnNames, (TNames{"p", "q", "r", "s"}));
        options.PrepareConvert();
        // With MapColumns set, the chosen position 1 carries over to u and reads its column "q".
        // Without it, every column of u is read.
        if (mapColumns) {
            EXPECT_EQ(options.SelectedColumns, (std::vector<int>{1}));
            EXPECT_EQ(DBReader(options).Statement, "select \"q\" from \"" + Name() + "\".\"u\"");
        } else {
            EXPECT_EQ(options.SelectedColumnNames, (TNames{"p", "q", "r", "s"}));
            EXPECT_EQ(ReadAll(options.GetDataReader()), (std::vector<TNames>{{"1", "q", "r", "s"}}));
        }
    }
}

TEST_F(SourceOptionsDb, AnEmptyNextTableRefreshesAfterAConvertedOne)
{
    Pg().ExecSQL("create table " + Name() + ".e (k integer)");
    auto choice = std::make_unique<TSchemaChoiceOptions>();
    choice->Schema.SourceSchema = Name();
    choice->ItemsOptions.SelectedItems = {"t", "e"};
    TNItemSourceSetOptions set("Table", std::string(kSetTypeNToN), std::make_unique<TTableSourceOptions>(),
                               std::move(choice));
    set.SelectItem(0);
    set.SourceOptions().PrepareConvert();
    EXPECT_EQ(ReadAll(set.SourceOptions().GetDataReader()).size(), 15u);
    // After t has been read, selecting the empty table e still refreshes: its single column
    // replaces t's columns, and no rows from t remain in the sample.
    set.SelectItem(1);
    EXPECT_EQ(set.SourceOptions().OriginColumnNames, (TNames{"k"}));
    EXPECT_TRUE(set.SourceOptions().SampleRows.empty());
}

TEST_F(SourceOptionsDb, AQueryOfSeveralStatementsIsDescribedAndReadByItsLast)
{
    TQuerySourceOptions query;
    // The first statement sets the search path so the unqualified "t" resolves; the field types
    // and rows come from the last statement only.
    query.SetSql("set search_path to " + Name() + ";\r\nselect d, id from t where id < 3 order by id;");
    query.PrepareConvert();
    EXPECT_EQ(query.FieldTypeListText(), "d=ftDate\r\nid=ftInteger\r\n");
    EXPECT_EQ(ReadAll(query.GetDataReader()), (std::vector<TNames>{{"2020-01-01", "1"}, {"2020-01-02", "2"}}));
}

}  // namespace
}  // namespace corvantis::test
