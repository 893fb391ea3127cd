// The bulk loader of the data-access layer on both servers: awkward values arrive unchanged.
#include "db/UUniLoader.h"
#include "db/UUniQuery.h"
#include "db/UUniTestFixture.h"

namespace corvantis::test {
namespace {

using namespace std::string_literals;

// Tests TUniLoader, which bulk-loads rows into a table. Begin names the schema, table and columns,
// AppendRow queues rows, and Finish sends them and returns the loaded count and any warnings,
// while Cancel abandons a load. The PostgreSQL tests use COPY and the MySQL tests use LOAD DATA
// LOCAL INFILE. Every value is read back with TUniQuery to show it arrived unchanged, and further
// tests check how each server reports bad values and errors and that the MySQL side serves no file
// except the loader's own rows.
class UniLoader : public TUniDbFixture {};

// An empty optional stands for SQL NULL, so NULL and the empty string can be told apart on
// readback, and bytes goes into a binary column.
struct LoadRow {
    std::optional<std::string> text;
    std::optional<std::string> bytes;
};

// The rows mix characters that are special in COPY text and LOAD DATA input: tabs, line ends,
// backslashes, quotes, the \N marker both servers use for NULL, and zero bytes, which need the s
// suffix so the literal is not cut at the first zero. In the long text row the backslash falls at
// byte 15, the last of the first 16-byte block, the tab at byte 31, the last of the second, and
// the newline at 32.
const std::vector<LoadRow> kLoadRows = {
    {"plain", "\x01\x02"s},
    {std::nullopt, std::nullopt},
    {"", ""},
    {"tab\there", "\t"s},
    {"line\nbreak\r\nand CR\r", "\n\r"s},
    {"quotes ' \" ` and ; --", "'\""s},
    {"back\\slash \\N \\t", "\\\\N"s},
    {"non-ASCII \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\x00\xff\x80\x5c\x00"s},
    {"\\N", "\\N"s},
    // Specials at both ends of 16-byte blocks, and runs that end at them.
    {std::string(15, 'a') + "\\" + std::string(15, 'b') + "\t\n" + std::string(16, 'c') + "\r" + std::string(16, 'd'),
     std::string(16, 'x') + "\0\\"s + std::string(14, 'y') + "\n"s},
    {std::string(16, 'p'), std::string(32, 'q')},
};

// Loads kLoadRows, with each row's index as its id, into a table whose name holds a space and a
// double quote, then reads them back in id order and compares each column's value and null flag.
void LoadAndCheck(TUniConnection& c, const std::string& schema)
{
    TUniLoader loader(&c);
    // The true member marks bin as a binary column.
    loader.Begin(schema, "Load \"Target\"", {{"id"}, {"txt"}, {"bin", true}});
    for (std::size_t i = 0; i < kLoadRows.size(); ++i)
        loader.AppendRow({std::to_string(i), kLoadRows[i].text, kLoadRows[i].bytes});
    // RowsAppended counts the rows queued so far, before Finish has sent them.
    EXPECT_EQ(loader.RowsAppended(), static_cast<std::int64_t>(kLoadRows.size()));
    const auto result = loader.Finish();
    EXPECT_EQ(result.rowsLoaded, static_cast<std::int64_t>(kLoadRows.size()));
    EXPECT_EQ(result.warningCount, 0u) << result.warnings;

    TUniQuery query(&c);
    // Each dialect quotes the awkward name its own way: doubled double quotes in PostgreSQL and
    // backticks in MySQL.
    query.SetSQL(c.IsPostgreSQL() ? "select id, txt, bin from \"Load \"\"Target\"\"\" order by id"
                                  : "select id, txt, bin from `Load \"Target\"` order by id");
    query.Open();
    for (std::size_t i = 0; i < kLoadRows.size(); ++i, query.Next()) {
        SCOPED_TRACE("row " + std::to_string(i));
        ASSERT_FALSE(query.Eof());
        EXPECT_EQ(query.IsNull(1), !kLoadRows[i].text.has_value());
        // A NULL reads as an empty string, so the IsNull check above is what separates NULL from
        // ''.
        EXPECT_EQ(query.AsString(1), kLoadRows[i].text.value_or(""));
        EXPECT_EQ(query.IsNull(2), !kLoadRows[i].bytes.has_value());
        EXPECT_EQ(query.AsString(2), kLoadRows[i].bytes.value_or(""));
    }
    // The check confirms that no extra rows were loaded.
    EXPECT_TRUE(query.Eof());
}

TEST_F(UniLoader, PostgresCopyKeepsEveryValue)
{
    pg->ExecSQL("create table \"Load \"\"Target\"\"\" (id int, txt text, bin bytea)");
    LoadAndCheck(*pg, Schema());
}

TEST_F(UniLoader, MysqlLoadDataKeepsEveryValue)
{
    my->ExecSQL("create table `Load \"Target\"` (id int, txt text, bin blob)");
    LoadAndCheck(*my, Schema());
}

TEST_F(UniLoader, NullFlagsWinOverText)
{
    pg->ExecSQL("create table t (a text, b text)");
    TUniLoader loader(pg.get());
    loader.Begin("", "t", {{"a"}, {"b"}});
    // This overload takes text plus null flags, and a true flag makes the column NULL even though
    // text is given.
    loader.AppendRow(std::vector<std::string_view>{"kept", "dropped"}, std::vector<bool>{false, true});
    EXPECT_EQ(loader.Finish().rowsLoaded, 1);
    TUniQuery query(pg.get());
    query.SetSQL("select a, b from t");
    query.Open();
    EXPECT_EQ(query.AsString(0), "kept");
    EXPECT_TRUE(query.IsNull(1));
}

TEST_F(UniLoader, MysqlReportsCoercedValuesAsWarnings)
{
    my->ExecSQL("create table t (n int, s varchar(3))");
    TUniLoader loader(my.get());
    loader.Begin(Schema(), "t", {{"n"}, {"s"}});
    loader.AppendRow({"abc", "abcdef"});
    const auto result = loader.Finish();
    EXPECT_EQ(result.rowsLoaded, 1);
    // MySQL coerces both values and keeps the row, reporting one warning for each.
    EXPECT_EQ(result.warningCount, 2u);
    // Warnings are joined by newlines, each written as Warning, then the code, then the message.
    EXPECT_EQ(result.warnings, "Warning 1366 Incorrect integer value: 'abc' for column `" + Schema() +
                                   "`.`t`.`n` at row 1\nWarning 1265 Data truncated for column 's' at row 1");
}

TEST_F(UniLoader, ServerErrorsRaiseAndKeepNoRow)
{
    pg->ExecSQL("create table t (n int)");
    TUniLoader pgLoader(pg.get());
    pgLoader.Begin("", "t", {{"n"}});
    pgLoader.AppendRow({"1"});
    pgLoader.AppendRow({"not a number"});
    try {
        pgLoader.Finish();
        FAIL();
    } catch (const EUniError& error) {
        EXPECT_STREQ(error.what(), "invalid input syntax for type integer: \"not a number\"");
    }
    // The COPY failure discards the whole batch, including the valid first row.
    EXPECT_EQ(pg->ExecSQL("select * from t"), 0);
    // On PostgreSQL a missing table fails in Begin, and the loader is left not loading.
    EXPECT_THROW(pgLoader.Begin("", "missing", {{"n"}}), EUniError);
    EXPECT_FALSE(pgLoader.Loading());
    pgLoader.Begin("", "t", {{"n"}});
    // A row with more values than columns is refused with EDatabaseError.
    EXPECT_THROW(pgLoader.AppendRow({"1", "2"}), EDatabaseError);
    pgLoader.Cancel();
    // After Cancel the connection answers ordinary statements again.
    EXPECT_EQ(pg->ExecSQL("select 1"), 1);

    // MySQL cannot stop a LOCAL transfer midway, so even a strict session turns bad values into
    // warnings: the caller has to look at them.
    my->SetSessionOption("sql_mode", "STRICT_ALL_TABLES");
    my->ExecSQL("create table t (n int)");
    TUniLoader myLoader(my.get());
    myLoader.Begin("", "t", {{"n"}});
    myLoader.AppendRow({"1"});
    myLoader.AppendRow({"not a number"});
    // Finish succeeds, and the bad value shows up only as a warning for row 2.
    const auto result = myLoader.Finish();
    EXPECT_EQ(result.warningCount, 1u);
    EXPECT_EQ(result.warnings, "Warning 1366 Incorrect integer value: 'not a number' for column `" + Schema() +
                                   "`.`t`.`n` at row 2");
    // On MySQL, Begin accepts a missing table, and the error comes from Finish.
    myLoader.Begin("", "missing", {{"n"}});
    myLoader.AppendRow({"1"});
    try {
        myLoader.Finish();
        FAIL();
    } catch (const EUniError& error) {
        EXPECT_STREQ(error.what(), ("Table '" + Schema() + ".missing' doesn't exist").c_str());
    }
    // A failed Finish still ends the load, and the connection stays usable.
    EXPECT_FALSE(myLoader.Loading());
    EXPECT_EQ(my->ExecSQL("select 1"), 1);
}

TEST_F(UniLoader, MysqlServesNoFileButItsOwnRows)
{
    my->ExecSQL("create table t (s text)");
    const std::string expected =
        "LOAD DATA LOCAL INFILE refused: the server asked for '/etc/hostname', which this program did not offer";
    const std::string steal = "LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE t (s)";
    // No load running.
    try {
        // Outside a load, the server's request for a local file is refused with this message.
        my->ExecSQL(steal);
        FAIL() << "a file was served";
    } catch (const EUniError& error) {
        EXPECT_STREQ(error.what(), expected.c_str());
    }
    // A load running: only its own name is served.
    TUniLoader loader(my.get());
    loader.Begin("", "t", {{"s"}});
    loader.AppendRow({"mine"});
    try {
        // During a load, a request that names a different file is refused the same way.
        my->ExecSQL(steal);
        FAIL() << "a file was served";
    } catch (const EUniError& error) {
        EXPECT_STREQ(error.what(), expected.c_str());
    }
    // The running load is unharmed and delivers just its own row.
    EXPECT_EQ(loader.Finish().rowsLoaded, 1);
    TUniQuery query(my.get());
    query.SetSQL("select s from t");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.AsString(0), "mine");
}

}  // namespace
}  // namespace corvantis::test
