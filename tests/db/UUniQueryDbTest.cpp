// Queries of the data-access layer against the real servers: value texts per type, NULLs, streaming, parameters.
#include "db/UUniQuery.h"
#include "db/UUniTestFixture.h"

#include <gmock/gmock.h>

namespace corvantis::test {
namespace {

using namespace std::string_literals;

// Each test gets the fixture's pg and my connections, each confined to a schema or database of its
// own, so fixed table names such as t and big cannot clash between tests.
class UniQuery : public TUniDbFixture {};

// One column type to check: the literal is pasted into an insert statement as written, so it must
// be valid SQL for that dialect, quotes included, and text is the exact AsString result expected
// for the non-null row.
struct TypeCase {
    std::string type;      // column type
    std::string literal;   // value inserted
    TFieldType fieldType;  // field type read
    std::string text;      // text read
    // Compared with Field(0).Size() only when non-zero, so 0 means unchecked; for example char(5)
    // gives 5 and varchar(10) gives 10.
    int size = 0;          // field size, when it matters
};

// Inserts each case into a table of its own with a NULL row after it, and reads it back whole
// and streamed.
void CheckTypeCases(TUniConnection& c, const std::vector<TypeCase>& cases)
{
    // n names the tables tc0, tc1 and so on, so each case gets a fresh table and repeated column
    // types, such as the two boolean cases, do not collide.
    int n = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(c.ProviderName() + ": " + tc.type + " " + tc.literal);
        const std::string table = "tc" + std::to_string(n++);
        c.ExecSQL("create table " + table + " (id int, v " + tc.type + ")");
        // Row 1 holds the value and row 2 holds NULL; the select orders by id, so the value always
        // comes first.
        c.ExecSQL("insert into " + table + " values (1, " + tc.literal + "), (2, null)");
        // Each table is read twice, buffered and unidirectional, with a fetch size of 1 so that
        // even two rows span two fetches; both paths must give the same field type, texts and NULL
        // handling.
        for (const bool streamed : {false, true}) {
            TUniQuery query(&c);
            query.SetUniDirectional(streamed);
            query.SetFetchRows(1);
            query.SetSQL("select v from " + table + " order by id");
            query.Open();
            ASSERT_FALSE(query.Eof());
            // FieldTypeName prints the actual type by name when the enum comparison fails.
            EXPECT_EQ(query.FieldType(0), tc.fieldType) << FieldTypeName(query.FieldType(0));
            if (tc.size != 0) {
                EXPECT_EQ(query.Field(0).Size(), tc.size);
            }
            EXPECT_FALSE(query.IsNull(0));
            EXPECT_EQ(query.AsString(0), tc.text);
            query.Next();
            ASSERT_FALSE(query.Eof());
            // A NULL reads as IsNull true with an empty AsString, so only IsNull tells it apart
            // from the empty varchar case.
            EXPECT_TRUE(query.IsNull(0));
            EXPECT_EQ(query.AsString(0), "");
            query.Next();
            // After the second Next both rows are consumed, and Eof must be true without any third
            // row.
            EXPECT_TRUE(query.Eof());
        }
    }
}

TEST_F(UniQuery, PostgresValuesReadAsTheEngineExpects)
{
    // The enum and the two domains are created in the test's schema, so the mood, short_name and
    // positive cases resolve; the domains are expected to read as their base types, varchar(20)
    // with size 20 and integer.
    pg->ExecSQL("create type mood as enum ('sad', 'happy')");
    pg->ExecSQL("create domain short_name as varchar(20)");
    pg->ExecSQL("create domain positive as integer check (value > 0)");
    // oid exceeds the int range, so it reads as Largeint. Unbounded varchar, text, json, jsonb and
    // arrays read as WideMemo, while interval, inet, bit and enum values read as WideString.
    // char(5) keeps its padding as "ab   ". timestamp(0) reads as DateTime but plain timestamp
    // reads as TimeStamp, and fractions are padded to six digits. The bytea literal yields four
    // raw bytes including a zero, so the expected text uses the s suffix to keep the embedded NUL.
    const std::vector<TypeCase> cases = {
        {"boolean", "true", TFieldType::ftBoolean, "True"},
        {"boolean", "false", TFieldType::ftBoolean, "False"},
        {"smallint", "-32768", TFieldType::ftSmallint, "-32768"},
        {"integer", "2147483647", TFieldType::ftInteger, "2147483647"},
        {"bigint", "-9223372036854775808", TFieldType::ftLargeint, "-9223372036854775808"},
        {"oid", "4294967295", TFieldType::ftLargeint, "4294967295"},
        {"real", "1.5", TFieldType::ftFloat, "1.5"},
        {"double precision", "1e20", TFieldType::ftFloat, "1e+20"},
        {"double precision", "0.1", TFieldType::ftFloat, "0.1"},
        {"double precision", "'NaN'", TFieldType::ftFloat, "NaN"},
        {"numeric(30,10)", "12345678901234567890.0123456789", TFieldType::ftBCD, "12345678901234567890.0123456789"},
        {"numeric", "0.000000000000000000001", TFieldType::ftBCD, "0.000000000000000000001"},
        {"char(5)", "'ab'", TFieldType::ftFixedWideChar, "ab   ", 5},
        {"varchar(10)", "'h\xC3\xA9llo'", TFieldType::ftWideString, "h\xC3\xA9llo", 10},
        {"varchar(10)", "''", TFieldType::ftWideString, ""},
        {"varchar", "'x'", TFieldType::ftWideMemo, "x"},
        {"text", "E'a\\tb\\nc'", TFieldType::ftWideMemo, "a\tb\nc"},
        {"bytea", "'\\x0aff005c'", TFieldType::ftBlob, "\x0a\xff\x00\x5c"s},
        {"bytea", "''", TFieldType::ftBlob, ""},
        {"date", "'2020-01-02'", TFieldType::ftDate, "2020-01-02"},
        {"time", "'03:04:05'", TFieldType::ftTime, "03:04:05"},
        {"time(3)", "'03:04:05.007'", TFieldType::ftTime, "03:04:05.007000"},
        {"timestamp(0)", "'2020-01-02 03:04:05'", TFieldType::ftDateTime, "2020-01-02 03:04:05"},
        {"timestamp", "'2020-01-02 03:04:05'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05"},
        {"timestamp", "'2020-01-02 03:04:05.007'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05.007000"},
        {"timestamp", "'2020-01-02 03:04:05.123456'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05.123456"},
        {"timestamp", "'infinity'", TFieldType::ftTimeStamp, "infinity"},
        {"timestamptz", "'2020-01-02 03:04:05.5+02'", TFieldType::ftTimeStamp, "2020-01-02 01:04:05.500000"},
        {"timestamptz", "'2020-01-01 00:30:00+05:30'", TFieldType::ftTimeStamp, "2019-12-31 19:00:00"},
        {"uuid", "'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'", TFieldType::ftGuid, "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
        {"json", "'{\"a\": 1}'", TFieldType::ftWideMemo, "{\"a\": 1}"},
        {"jsonb", "'{\"a\": 1}'", TFieldType::ftWideMemo, "{\"a\": 1}"},
        {"integer[]", "'{1,2}'", TFieldType::ftWideMemo, "{1,2}"},
        {"interval", "'1 day 02:00:00'", TFieldType::ftWideString, "1 day 02:00:00"},
        {"inet", "'10.0.0.1'", TFieldType::ftWideString, "10.0.0.1"},
        {"bit(3)", "B'101'", TFieldType::ftWideString, "101"},
        {"mood", "'happy'", TFieldType::ftWideString, "happy"},
        {"short_name", "'abc'", TFieldType::ftWideString, "abc", 20},
        {"positive", "42", TFieldType::ftInteger, "42"},
    };
    CheckTypeCases(*pg, cases);
}

TEST_F(UniQuery, MysqlValuesReadAsTheEngineExpects)
{
    // tinyint(1) reads as Smallint, not Boolean, and unsigned types widen one step:
    // 18446744073709551615 exceeds int64, so bigint unsigned reads as FMTBcd. Unlike Postgres,
    // char(5) comes back unpadded, and time may be negative. datetime without a fraction reads as
    // DateTime, with one as TimeStamp. bit(10) b'1000000001' reads as Largeint 513, which is 512 +
    // 1. MySQL itself turns the backslash escapes in the text literal into tab and newline, where
    // Postgres needed E''.
    const std::vector<TypeCase> cases = {
        {"tinyint(1)", "1", TFieldType::ftSmallint, "1"},
        {"smallint unsigned", "65535", TFieldType::ftWord, "65535"},
        {"int", "-5", TFieldType::ftInteger, "-5"},
        {"int unsigned", "4294967295", TFieldType::ftLargeint, "4294967295"},
        {"bigint", "-9223372036854775808", TFieldType::ftLargeint, "-9223372036854775808"},
        {"bigint unsigned", "18446744073709551615", TFieldType::ftFMTBcd, "18446744073709551615"},
        {"year", "2024", TFieldType::ftSmallint, "2024"},
        {"double", "0.1", TFieldType::ftFloat, "0.1"},
        {"decimal(30,10)", "12345678901234567890.0123456789", TFieldType::ftBCD, "12345678901234567890.0123456789"},
        {"date", "'2020-01-02'", TFieldType::ftDate, "2020-01-02"},
        {"time", "'-12:34:56'", TFieldType::ftTime, "-12:34:56"},
        {"time(3)", "'01:02:03.007'", TFieldType::ftTime, "01:02:03.007000"},
        {"datetime", "'2020-01-02 03:04:05'", TFieldType::ftDateTime, "2020-01-02 03:04:05"},
        {"datetime(3)", "'2020-01-02 03:04:05.007'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05.007000"},
        {"datetime(6)", "'2020-01-02 03:04:05.000007'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05.000007"},
        {"timestamp(6) null", "'2020-01-02 03:04:05.5'", TFieldType::ftTimeStamp, "2020-01-02 03:04:05.500000"},
        {"varchar(10)", "'h\xC3\xA9llo'", TFieldType::ftWideString, "h\xC3\xA9llo", 10},
        {"varchar(10)", "''", TFieldType::ftWideString, ""},
        {"char(5)", "'ab'", TFieldType::ftFixedWideChar, "ab", 5},
        {"varbinary(4)", "x'0aff005c'", TFieldType::ftVarBytes, "\x0a\xff\x00\x5c"s},
        {"binary(2)", "x'00ff'", TFieldType::ftBytes, "\x00\xff"s},
        {"text", "'a\\tb\\nc'", TFieldType::ftWideMemo, "a\tb\nc"},
        {"blob", "x'00010203'", TFieldType::ftBlob, "\x00\x01\x02\x03"s},
        {"json", "'{\"a\": 1}'", TFieldType::ftWideMemo, "{\"a\": 1}"},
        {"enum('sad','happy')", "'happy'", TFieldType::ftWideString, "happy"},
        {"set('a','b')", "'a,b'", TFieldType::ftWideString, "a,b"},
        {"bit(10)", "b'1000000001'", TFieldType::ftLargeint, "513"},
    };
    CheckTypeCases(*my, cases);
}

TEST_F(UniQuery, StreamsEveryRowWithASmallFetchSize)
{
    // Both servers get the same 1000 rows labelled 'row N'; the expected counts below hold only if
    // seq_1_to_1000 yields ids 1 to 1000.
    pg->ExecSQL("create table big as select g as id, 'row ' || g as label from generate_series(1, 1000) g");
    my->ExecSQL("create table big (id int primary key, label varchar(20))");
    my->ExecSQL("insert into big select seq, concat('row ', seq) from seq_1_to_1000");
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        // counted toggles QueryRecCount: with it, RecordCount is 1000 right after Open, and
        // without it the streamed query reports -1.
        for (const bool counted : {false, true}) {
            TUniQuery query(c);
            query.SetUniDirectional(true);
            // 7 does not divide 1000: 142 full blocks cover 994 rows, so the last block holds 6,
            // and the loop proves that short final block is delivered.
            query.SetFetchRows(7);
            query.SetQueryRecCount(counted);
            query.SetSQL("select id, label from big order by id;");
            query.Open();
            EXPECT_EQ(query.RecordCount(), counted ? 1000 : -1);
            std::int64_t expected = 0;
            while (!query.Eof()) {
                ++expected;
                // RecNo is 1-based and counts streamed rows, so it must equal the running count.
                ASSERT_EQ(query.RecNo(), expected);
                ASSERT_EQ(query.Field(0).AsLargeInt(), expected);
                // The upper-case "LABEL" must still find the lower-case label column, so name
                // lookup ignores case.
                ASSERT_EQ(query.FieldByName("LABEL").AsString(), "row " + std::to_string(expected));
                query.Next();
            }
            EXPECT_EQ(expected, 1000);
            query.Close();
            // After Close the connection reports no open transaction, whether or not the record
            // count ran.
            EXPECT_FALSE(c->InTransaction());
        }
    }
}

TEST_F(UniQuery, StreamingLeavesTheConnectionUsableAndClosesEarly)
{
    // 5000 rows read in blocks of 10 means only a few blocks are fetched before the query is
    // closed with most rows unread.
    pg->ExecSQL("create table big as select g as id from generate_series(1, 5000) g");
    pg->ExecSQL("create table copy (id int)");
    my->ExecSQL("create table big (id int primary key)");
    my->ExecSQL("insert into big select seq from seq_1_to_5000");
    my->ExecSQL("create table copy (id int)");
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniQuery query(c);
        query.SetUniDirectional(true);
        query.SetFetchRows(10);
        query.SetSQL("select id from big order by id");
        query.Open();
        // Each of the 25 steps runs an insert on the same connection while the streamed query is
        // still open, so the connection must accept other statements between fetches.
        for (int i = 0; i < 25; ++i) {
            c->ExecSQL("insert into copy values (" + query.AsString(0) + ")");
            query.Next();
        }
        // Closing after 25 of 5000 rows must end the read early; afterwards Active is false and
        // Eof reads true.
        query.Close();
        EXPECT_FALSE(query.Active());
        EXPECT_TRUE(query.Eof());
        TUniQuery check(c);
        check.SetSQL("select count(*), max(id) from copy");
        check.Open();
        // A count and a max of 25 show that every interleaved insert landed and that the rows
        // arrived in id order, 1 to 25.
        EXPECT_EQ(check.AsString(0), "25");
        EXPECT_EQ(check.AsString(1), "25");
    }
}

// The next block is asked for ahead of time; its error still surfaces at the row that needs it,
// even when a statement run meanwhile on the same connection met it first (the failed fetch has
// aborted the read's transaction, so that statement fails too).
TEST_F(UniQuery, AFetchSentAheadFailsAtItsOwnBlock)
{
    TUniQuery query(pg.get());
    query.SetUniDirectional(true);
    query.SetFetchRows(10);
    // g - 15 is zero only at g = 15: with blocks of 10, rows 1 to 10 are fine and the second
    // block, rows 11 to 20, holds the error.
    query.SetSQL("select 100 / (g - 15) from generate_series(1, 30) g");
    query.Open();
    EXPECT_THROW(pg->ExecSQL("select 1"), EUniError);
    // Nine Next calls reach row 10, the last row of the good block, which must still be readable
    // after the failure.
    for (int row = 1; row < 10; ++row)
        query.Next();
    // Row 10 gives 100 / (10 - 15) = 100 / -5 = -20.
    EXPECT_EQ(query.AsString(0), "-20");
    try {
        // Row 11 needs the second block, and its division error must surface here.
        query.Next();
        FAIL() << "the failing block was not reported";
    } catch (const EUniError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("division by zero"));
        EXPECT_EQ(error.SqlState(), "22012");
    }
    query.Close();
    // After Close the aborted transaction is gone; ExecSQL returns the row count, so a working
    // "select 1" returns 1.
    EXPECT_FALSE(pg->InTransaction());
    EXPECT_EQ(pg->ExecSQL("select 1"), 1);
}

TEST_F(UniQuery, StreamingInsideTheCallersTransactionKeepsIt)
{
    pg->ExecSQL("create table t as select g as id from generate_series(1, 30) g");
    // The caller's transaction inserts row 31 without committing, and the streamed read must see
    // it, so the read runs inside that transaction rather than a new one.
    pg->StartTransaction();
    pg->ExecSQL("insert into t values (31)");
    TUniQuery query(pg.get());
    query.SetUniDirectional(true);
    query.SetFetchRows(4);
    query.SetSQL("select id from t");
    query.Open();
    int rows = 0;
    // Blocks of 4 over 31 rows give 7 full blocks and a final one of 3.
    for (; !query.Eof(); query.Next())
        ++rows;
    query.Close();
    EXPECT_EQ(rows, 31);
    // Close must not end the caller's transaction; it stays open until the explicit Rollback,
    // which also discards row 31.
    EXPECT_TRUE(pg->InTransaction());
    pg->Rollback();
}

TEST_F(UniQuery, DataChangingWithIsReadWholeOnce)
{
    pg->ExecSQL("create table t (a int)");
    TUniQuery query(pg.get());
    query.SetUniDirectional(true);
    query.SetQueryRecCount(true);
    // The CTE inserts rows. With QueryRecCount on, RecordCount 2 and exactly two rows in t
    // afterwards show that the statement ran once, not again for the count.
    query.SetSQL("with x as (insert into t values (1), (2) returning a) select a from x order by a");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.AsString(0), "1");
    query.Close();
    // The insert is committed: no transaction stays open and both rows are visible to a later
    // statement.
    EXPECT_FALSE(pg->InTransaction());
    EXPECT_EQ(pg->ExecSQL("select * from t"), 2);
}

TEST_F(UniQuery, FailingOpenRaisesAndLeavesNoTransaction)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        for (const bool streamed : {false, true}) {
            TUniQuery query(c);
            query.SetUniDirectional(streamed);
            query.SetQueryRecCount(true);
            // Buffered or streamed, with record counting on, the missing table must make Open
            // raise EUniError, leave the query inactive and leave no transaction open.
            query.SetSQL("select * from missing_table");
            EXPECT_THROW(query.Open(), EUniError);
            EXPECT_FALSE(query.Active());
            EXPECT_FALSE(c->InTransaction());
        }
    }
}

TEST_F(UniQuery, ParametersAreBoundNotSpliced)
{
    // The value mixes a single quote, a backslash-quote, an or 1=1 clause, a line-comment marker
    // and non-ASCII UTF-8; pasted into the SQL it would change the statement, so reading it back
    // unchanged shows it travels as a bound value.
    const std::string nasty = "O'Brien \\' or 1=1 -- \xC3\xA9";
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniQuery query(c);
        // :name appears twice but counts once, the :: of the cast is not a marker, and
        // ':notaparam' sits inside a string literal, so ParamCount is 2, for name and n.
        query.SetSQL(c->IsPostgreSQL() ? "select :name::text as a, :name as b, ':notaparam' as c, :n as d"
                                       : "select :name as a, :name as b, ':notaparam' as c, :n as d");
        ASSERT_EQ(query.ParamCount(), 2);
        // "NAME" binds :name, so parameter lookup ignores case.
        query.ParamByName("NAME").SetAsString(nasty);
        query.ParamByName("n").SetNull();
        query.Open();
        EXPECT_EQ(query.FieldByName("a").AsString(), nasty);
        EXPECT_EQ(query.FieldByName("b").AsString(), nasty);
        EXPECT_EQ(query.FieldByName("c").AsString(), ":notaparam");
        EXPECT_TRUE(query.FieldByName("d").IsNull());
        // An unknown parameter name throws EDatabaseError rather than yielding a parameter.
        EXPECT_THROW(query.ParamByName("nope"), EDatabaseError);
    }
}

TEST_F(UniQuery, ExecuteBindsTypedValuesRepeatedly)
{
    pg->ExecSQL("create table t (i bigint, s text, f double precision, b bytea, n numeric(40,20))");
    my->ExecSQL("create table t (i bigint, s text, f double, b blob, n decimal(40,20))");
    // A zero byte, a single quote, a backslash and a high byte must all round-trip through
    // binding.
    const std::string bytes = "\x00\x01'\\\xff"s;
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniQuery insert(c);
        insert.SetSQL("insert into t values (:i, :s, :f, :b, :n)");
        for (int row = 0; row < 3; ++row) {
            // Rows 0 to 2 bind the int64 maximum minus 0, 1 and 2, so reading by i desc returns
            // row 0 first.
            insert.ParamByName("i").SetAsLargeInt(9223372036854775807LL - row);
            // Row 1 binds an empty string, which must come back empty, not NULL.
            insert.ParamByName("s").SetAsString(row == 1 ? "" : "t\xC3\xA9xt");
            insert.ParamByName("f").SetAsFloat(0.1);
            insert.ParamByName("b").SetAsBytes(bytes);
            if (row == 2)
                insert.ParamByName("n").SetNull();
            else
                insert.ParamByName("n").SetAsString("12345678901234567890.12345678901234567890");
            EXPECT_EQ(insert.Execute(), 1);
        }
        TUniQuery read(c);
        read.SetSQL("select i, s, f, b, n from t order by i desc");
        read.Open();
        ASSERT_EQ(read.RecordCount(), 3);
        EXPECT_EQ(read.AsString(0), "9223372036854775807");
        EXPECT_EQ(read.AsString(1), "t\xC3\xA9xt");
        // 0.1 stored as a double reads back as "0.1", its shortest text.
        EXPECT_EQ(read.AsString(2), "0.1");
        EXPECT_EQ(read.AsString(3), bytes);
        EXPECT_EQ(read.AsString(4), "12345678901234567890.12345678901234567890");
        read.Next();
        EXPECT_FALSE(read.IsNull(1));
        EXPECT_EQ(read.AsString(1), "");
        read.Next();
        // The third row by i desc is row 2, where n was bound NULL.
        EXPECT_TRUE(read.IsNull(4));
    }
}

TEST_F(UniQuery, StatementsWithoutRowsOpenEmpty)
{
    for (auto* c : {pg.get(), my.get()}) {
        SCOPED_TRACE(c->ProviderName());
        TUniQuery query(c);
        query.SetSQL("create table t (a int)");
        // A statement with no result rows still opens: the query is active, at Eof, with zero
        // fields.
        query.Open();
        EXPECT_TRUE(query.Active());
        EXPECT_TRUE(query.Eof());
        EXPECT_EQ(query.FieldCount(), 0);
        query.SetSQL("insert into t values (1), (2)");
        // Execute returns the affected-row count, and RowsAffected reports the same count.
        EXPECT_EQ(query.Execute(), 2);
        EXPECT_EQ(query.RowsAffected(), 2);
    }
}

TEST_F(UniQuery, SqlAsciiTextThatIsNotUtf8ReadsAsWindows1252)
{
    const std::string database =
        Databases().AddPostgresDatabase("_ascii", "encoding 'SQL_ASCII' template template0 lc_collate 'C' lc_ctype 'C'");
    auto ascii = NewUniConnection("PostgreSQL", *PostgresServer(), database);
    ascii->Connect();
    ascii->ExecSQL("create table t (v text)");
    // Bytes that are not UTF-8 cannot come through a UTF-8 client; the server makes them.
    ascii->ExecSQL("insert into t values (convert_from('\\x636166e92080'::bytea, 'SQL_ASCII')), ('caf\xC3\xA9')");
    TUniQuery query(ascii.get());
    // C collation sorts by bytes, so here the row that is not valid UTF-8 comes first and reads
    // back converted from Windows-1252 to UTF-8, while the valid row reads unchanged.
    query.SetSQL("select v from t order by v desc");
    query.Open();
    EXPECT_EQ(query.AsString(0), "caf\xC3\xA9 \xE2\x82\xAC");
    query.Next();
    EXPECT_EQ(query.AsString(0), "caf\xC3\xA9");
}

}  // namespace
}  // namespace corvantis::test
