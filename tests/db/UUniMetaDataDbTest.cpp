// Catalogue questions of the data-access layer on real tables with awkward names.
#include "db/UUniMetaData.h"
#include "db/UUniTestFixture.h"

namespace corvantis::test {
namespace {

// Tests TUniMetaData catalogue queries on PostgreSQL and MySQL tables whose names hold spaces,
// quotes, apostrophes and mixed case. The fixture builds matching tables, indexes and views on
// each server. Rows opens a metadata kind with name-value restrictions and flattens the answer
// into one string, so each test compares a whole result in a single expectation. The tests pin
// down how restrictions are matched, which object kinds are listed, and the order of columns and
// index entries.
class UniMetaData : public TUniDbFixture {
protected:
    // Every row of the answer as the named columns joined by "|", rows joined by ", ".
    static std::string Rows(TUniConnection& c, const std::string& kind,
                            const std::vector<std::pair<std::string, std::string>>& restrictions,
                            const std::vector<std::string>& columns)
    {
        TUniMetaData meta(&c);
        meta.SetMetaDataKind(kind);
        // Restrictions are set before Open, which runs the query with them.
        for (const auto& [name, value] : restrictions)
            meta.SetRestriction(name, value);
        meta.Open();
        std::string text;
        for (; !meta.Eof(); meta.Next()) {
            if (!text.empty())
                text += ", ";
            for (std::size_t i = 0; i < columns.size(); ++i)
                text += (i ? "|" : "") + meta.FieldByName(columns[i]).AsString();
        }
        return text;
    }

    // The primary key lists Alpha before Zeta, the reverse of the table order, so key order can be
    // told apart from ordinal order. The other objects are a descending index, a plain view, a
    // materialized view, and a partitioned table with one partition.
    void CreatePostgresTables()
    {
        pg->ExecSQL("create table \"Order Items\" (\"Zeta\" int not null, \"it's\" varchar(20) default 'x', "
                    "\"Alpha\" numeric(10,2), note text, primary key (\"Alpha\", \"Zeta\"))");
        pg->ExecSQL("create unique index \"Uniq \"\"Q\"\"\" on \"Order Items\" (note, \"it's\")");
        pg->ExecSQL("create index plain_idx on \"Order Items\" (\"it's\" desc)");
        pg->ExecSQL("create table lower_t (a int)");
        pg->ExecSQL("create view \"V1\" as select 1 as x");
        pg->ExecSQL("create materialized view mv as select 1 as x");
        pg->ExecSQL("create table parted (a int) partition by range (a)");
        pg->ExecSQL("create table parted_1 partition of parted for values from (0) to (10)");
    }
    void CreateMysqlTables()
    {
        my->ExecSQL("create table `Order Items` (`Zeta` int not null, `it's` varchar(20) default 'x', "
                    "`Alpha` decimal(10,2) not null, note varchar(50), primary key (`Alpha`, `Zeta`))");
        my->ExecSQL("create unique index `Uniq \"Q\"` on `Order Items` (note, `it's`)");
        my->ExecSQL("create index plain_idx on `Order Items` (`it's`)");
        my->ExecSQL("create table lower_t (a int)");
        // Creating both lower_t and Lower_T requires a server that keeps table names
        // case-sensitive.
        my->ExecSQL("create table `Lower_T` (a int)");
        my->ExecSQL("create view `V1` as select 1 as x");
    }
};

TEST_F(UniMetaData, TablesAndViewsBySchemaAndType)
{
    CreatePostgresTables();
    CreateMysqlTables();
    // Views and the partition parted_1 are left out of the TABLE type, the parent parted is
    // listed, and upper-case names sort first.
    EXPECT_EQ(Rows(*pg, "Tables", {{"TABLE_SCHEMA", Schema()}, {"TABLE_TYPE", "TABLE"}}, {"TABLE_NAME"}),
              "Order Items, lower_t, parted");
    // TABLE_CATALOG is ignored on PostgreSQL, and a materialized view is reported as VIEW.
    EXPECT_EQ(Rows(*pg, "Tables", {{"TABLE_CATALOG", "whatever"}, {"TABLE_SCHEMA", Schema()}, {"TABLE_TYPE", "VIEW"}},
                   {"TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}),
              Schema() + "|V1|VIEW, " + Schema() + "|mv|VIEW");
    // No schema: the current schema (search_path).
    EXPECT_EQ(Rows(*pg, "Tables", {{"TABLE_NAME", "lower_t"}}, {"TABLE_NAME"}), "lower_t");
    // MySQL reports tables as BASE TABLE, and lower_t and Lower_T appear as two separate rows.
    EXPECT_EQ(Rows(*my, "Tables", {{"TABLE_CATALOG", "corvantis"}, {"TABLE_SCHEMA", Schema()}, {"TABLE_TYPE", "BASE TABLE"}},
                   {"TABLE_NAME"}),
              "Lower_T, Order Items, lower_t");
    // Kind and restriction names match regardless of case, and with no schema given the current
    // database is used.
    EXPECT_EQ(Rows(*my, "tables", {{"table_type", "VIEW"}}, {"TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}),
              Schema() + "|V1|VIEW");
    // Name matching is exact, so Lower_T is not returned.
    EXPECT_EQ(Rows(*my, "Tables", {{"TABLE_NAME", "lower_t"}}, {"TABLE_NAME"}), "lower_t");
}

TEST_F(UniMetaData, ColumnsInOrdinalOrderForQuotedNames)
{
    CreatePostgresTables();
    CreateMysqlTables();
    const std::vector<std::string> columns = {"COLUMN_NAME", "POSITION", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                                              "DATA_SCALE", "NULLABLE", "DEFAULT_VALUE"};
    // A quoted table name is accepted and rows come in ordinal order. Both the NOT NULL column and
    // the primary-key column Alpha report NULLABLE 0, and defaults appear as the server's
    // expression text.
    EXPECT_EQ(Rows(*pg, "Columns", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "\"Order Items\""}}, columns),
              "Zeta|1|integer||32|0|0|, it's|2|character varying|20|||1|'x'::character varying, "
              "Alpha|3|numeric||10|2|0|, note|4|text||||1|");
    // MySQL reports int precision as 10 and gives note's default as the text NULL, where
    // PostgreSQL gives none.
    EXPECT_EQ(Rows(*my, "Columns", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "`Order Items`"}}, columns),
              "Zeta|1|int||10|0|0|, it's|2|varchar|20|||1|'x', Alpha|3|decimal||10|2|0|, note|4|varchar|50|||1|NULL");
    EXPECT_EQ(Rows(*pg, "Columns", {{"TABLE_NAME", "Order Items"}, {"COLUMN_NAME", "it's"}}, {"COLUMN_NAME"}), "it's");
    // An unquoted name is not case-folded, so the lower-case spelling finds nothing.
    EXPECT_EQ(Rows(*pg, "Columns", {{"TABLE_NAME", "order items"}}, {"COLUMN_NAME"}), "");
}

TEST_F(UniMetaData, IndexesStartWithThePrimaryKeyAndListColumnsInKeyOrder)
{
    CreatePostgresTables();
    CreateMysqlTables();
    // The primary key is listed first and is named by PostgreSQL as the table name plus _pkey.
    EXPECT_EQ(Rows(*pg, "Indexes", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "Order Items"}},
                   {"INDEX_NAME", "UNIQUE", "PRIMARY"}),
              "Order Items_pkey|1|1, Uniq \"Q\"|1|0, plain_idx|0|0");
    // Index columns follow key order, Alpha before Zeta, and plain_idx reports its column as DESC.
    EXPECT_EQ(Rows(*pg, "IndexColumns", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "Order Items"}},
                   {"INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION", "SORT_ORDER"}),
              "Order Items_pkey|Alpha|1|ASC, Order Items_pkey|Zeta|2|ASC, Uniq \"Q\"|note|1|ASC, "
              "Uniq \"Q\"|it's|2|ASC, plain_idx|it's|1|DESC");
    // INDEX_NAME may also be given in quoted form.
    EXPECT_EQ(Rows(*pg, "IndexColumns", {{"TABLE_NAME", "Order Items"}, {"INDEX_NAME", "\"Uniq \"\"Q\"\"\""}},
                   {"COLUMN_NAME"}),
              "note, it's");
    // MySQL names its primary key PRIMARY.
    EXPECT_EQ(Rows(*my, "Indexes", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "Order Items"}},
                   {"INDEX_NAME", "UNIQUE", "PRIMARY"}),
              "PRIMARY|1|1, Uniq \"Q\"|1|0, plain_idx|0|0");
    EXPECT_EQ(Rows(*my, "IndexColumns", {{"TABLE_SCHEMA", Schema()}, {"TABLE_NAME", "Order Items"}},
                   {"INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION"}),
              "PRIMARY|Alpha|1, PRIMARY|Zeta|2, Uniq \"Q\"|note|1, Uniq \"Q\"|it's|2, plain_idx|it's|1");
}

TEST_F(UniMetaData, UnknownKindAndMissingTable)
{
    TUniMetaData meta(pg.get());
    // A kind the class does not handle raises EDatabaseError, and the message names the kind.
    meta.SetMetaDataKind("Procedures");
    try {
        meta.Open();
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Unsupported metadata kind: Procedures");
    }
    // A missing table gives an empty answer rather than an error.
    EXPECT_EQ(Rows(*pg, "Indexes", {{"TABLE_NAME", "nothing"}}, {"INDEX_NAME"}), "");
    EXPECT_EQ(Rows(*my, "Columns", {{"TABLE_NAME", "nothing"}}, {"COLUMN_NAME"}), "");
}

}  // namespace
}  // namespace corvantis::test
