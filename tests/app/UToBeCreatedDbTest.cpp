// Tables of the shapes production schemas have, copied into MariaDB tables the run creates ("To Be
// Created"), through every write strategy: each value MySQL can hold arrives equal (compared by
// per-column fingerprints), each value it cannot hold is a row error that names its column.
#include "app/UConvertSessionExecutor.h"

#include "app/UConvertSession.h"
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UDestTableCreation.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "base/URttiUtil.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertOutputer.h"
#include "engine/UDBConvertObjectFactory.h"
#include "engine/UMysqlWriter.h"
#include "engine/UTableStruct.h"
#include "engine/UWriteStrategies.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "support/URunSidesDbTest.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <algorithm>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Copies PostgreSQL tables of many column shapes, key layouts, odd column definitions and
// unrepresentable values into MariaDB tables that the run creates, once per write strategy, and
// compares the two sides. SetUp registers TForcedModeWriter under the MySQL writer's class name,
// so every session built in RunAllTables writes with the strategy held in the static Mode.
// TearDown puts the plain writer back. RunScript fills the source schema, and Fingerprints reduces
// each column to one md5 per side. The tests then compare row counts, fingerprints, the keys
// created, failed items and the run log. Mode must be set before RunAllTables, which also names
// its session file after it.
constexpr const char* kMysqlWriterClass = "UMysqlWriter.TMysqlWriter";

// The MySQL writer with the strategy the test asks for. simple_upsert needs a key: it keys on "id".
class TForcedModeWriter : public TMysqlWriter {
public:
    // Shared by every writer the SetUp registration creates. It is set before each run, and
    // RunAllTables uses it to name its session file.
    static inline std::string Mode;

    // Ignores the base writer's own choice and forces Mode. For simple_upsert it also makes the
    // table an upsert keyed on id, so only tables that have an id column can use that strategy.
    // That is why the first test gives simple_upsert only shapes, tag and unrep.
    void ChooseWriteMode() override
    {
        SetWriteMode(Mode);
        if (Mode == kWriteModeSimpleUpsert) {
            TableStruct()->ImportMode = "Upsert";
            TableStruct()->KeyField = "id";
        }
    }
};

// One column compared: its text on either side (NULL marked apart by the fingerprint).
struct TRender {
    // Each field is an SQL expression that Fingerprints pastes into coalesce(). pg runs on the
    // source and my on the destination, and both must render the value as the same text.
    std::string pg, my;
};

// table names the table on both sides. order is an ORDER BY list pasted unchanged into both
// dialects, so rows are joined in the same sequence before hashing.
struct TTableCheck {
    std::string table, order;
    std::vector<TRender> columns;
};

// Rows 1, 2 and 4 hold edge values: 24:00:00, years 1 and 9999, an empty bit varying, numerics
// with a negative scale or a scale above their precision, and a 70-digit numeric. Row 3 is NULL
// everywhere except note, which is an empty string. Text such as 'null', 'NULL' and '(null)'
// checks that lookalikes are not taken as NULL. %S is replaced by WithSchema, and the script is
// split at each ';', so no value may contain one.
const char* const kShapes =
    "create table %S.shapes (id int primary key, t time, t6 time(6), ts0 timestamp(0), ts timestamp, "
    "tz timestamptz, b8 bit(8), b64 bit(64), vb bit varying(20), vbu bit varying, vc varchar, bp bpchar, "
    "c5 char(5), v16k varchar(16384), js json, jb jsonb, n numeric, n5m2 numeric(5,-2), n35 numeric(3,5), "
    "n70 numeric(70,2), n40s numeric(40,35), d date, note text, m money);"
    "insert into %S.shapes values "
    "(1, '13:14:15.123456', '23:59:59.999999', '2024-01-01 10:00:00', '2024-02-29 13:14:15.5', "
    " '2024-02-29 13:14:15.25+02', B'00000001', B'1' || repeat('0', 62)::bit varying || B'1', B'101', "
    " repeat('10', 40)::bit varying, repeat('x', 300) || '\xF0\x9F\x98\x80', repeat('y', 300), 'ab', "
    " repeat('\xF0\x9F\x98\x80', 16384), 'null', 'null', 1.5, 12300, 0.00123, "
    " 12345678901234567890123456789012345678901234567890123456789012345678.12, "
    " 0.12345678901234567890123456789012345, '2024-01-01', '(null)', 1234.56),"
    "(2, '24:00:00', '00:00:00.5', '0001-01-01 00:00:00', '9999-12-31 23:59:59.999999', '1970-01-01 00:00:00+00', "
    " B'10000000', repeat('0', 64)::bit(64), B'', B'0', '(null)', 'NULL', 'n/a', '-', '{\"a\": null}', '[1,2]', "
    " 0, -99900, -0.00999, 1.00, 0, '0001-01-01', 'NULL', -92233720368547758.08),"
    "(3, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
    " null, null, null, null, '', null),"
    "(4, '00:00:00', '12:00:00.000001', '2000-02-29 23:59:59', '1999-12-31 23:59:59.000001', "
    " '2000-01-01 00:30:00-05:30', B'11111111', repeat('1', 64)::bit(64), B'00000000000000000001', B'1', "
    " 'null', 'N/A', '--', '', 'null', '{\"k\": \"v\"}', -1e-30, 9999900, 0.00999, -1.23, -0.5, '2000-02-29', 'null', 0)";

// Each PostgreSQL rendering is shaped to match the MySQL one. Times and timestamps get six
// fraction digits, timestamptz is shown in UTC, and bits become zero-padded binary text. The
// 16384-character column is compared by md5. The unconstrained numeric is cast to 30 fraction
// digits, the scale of the decimal(65,30) named in kRowErrors.
const TTableCheck kShapesCheck = {
    "shapes", "id",
    {{"id::text", "id"},
     {"to_char(t, 'HH24:MI:SS.US')", "cast(t as char)"},
     {"to_char(t6, 'HH24:MI:SS.US')", "cast(t6 as char)"},
     {"to_char(ts0, 'YYYY-MM-DD HH24:MI:SS.US')", "date_format(ts0, '%Y-%m-%d %H:%i:%s.%f')"},
     {"to_char(ts, 'YYYY-MM-DD HH24:MI:SS.US')", "date_format(ts, '%Y-%m-%d %H:%i:%s.%f')"},
     {"to_char(tz at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')", "date_format(tz, '%Y-%m-%d %H:%i:%s.%f')"},
     {"b8::text", "lpad(bin(b8), 8, '0')"},
     {"b64::text", "lpad(bin(b64), 64, '0')"},
     {"vb::text", "vb"},
     {"vbu::text", "vbu"},
     {"vc", "vc"},
     {"bp::text", "bp"},
     {"c5::text", "c5"},
     {"md5(v16k)", "md5(v16k)"},
     {"js::text", "js"},
     {"jb::text", "jb"},
     // cast with a length: MariaDB cuts the sign's digit of decimal(5,5) text inside coalesce()
     {"n::numeric(65,30)::text", "cast(n as char(80))"},
     {"n5m2::text", "cast(n5m2 as char(80))"},
     {"n35::text", "cast(n35 as char(80))"},
     {"n70::text", "n70"},
     {"n40s::text", "n40s"},
     {"d::text", "cast(d as char)"},
     {"note", "note"},
     {"m::numeric::text", "cast(m as char(80))"}}};

// Keys that are distinct in PostgreSQL and equal under MySQL's default collation or a 191-character
// prefix, in a primary key with a text column, a unique key with a text column and a long key.
const char* const kKeys =
    "create table %S.line (order_id int, sku text, primary key (order_id, sku));"
    "insert into %S.line values (1, 'Apple'), (1, 'apple'), (1, 'cafe'), (1, 'caf\xC3\xA9'), (1, 'pear'), "
    " (1, 'pear '), (2, repeat('z', 200) || 'A'), (2, repeat('z', 200) || 'B');"
    "create table %S.tag (id int primary key, a int, s text, v varchar(1000), unique (a, s));"
    "create unique index ux_v on %S.tag (v);"
    "insert into %S.tag values (1, 1, repeat('z', 191) || 'A', repeat('v', 999) || '1'), "
    " (2, 1, repeat('z', 191) || 'B', repeat('v', 999) || '2'), (3, 2, 'x', 'Cafe'), (4, 2, 'X', 'cafe');"
    "create table %S.code (c varchar(1000) primary key, n int);"
    "insert into %S.code values ('a', 1), ('A', 2), ('a ', 3)";

// kCodeCheck orders by n rather than c, because 'a', 'A' and 'a ' may sort differently under the
// two servers' collations, while n is 1, 2, 3 on both.
const TTableCheck kLineCheck = {"line", "order_id, sku", {{"order_id::text", "order_id"}, {"sku", "sku"}}};
const TTableCheck kTagCheck = {"tag", "id", {{"id::text", "id"}, {"a::text", "a"}, {"s", "s"}, {"v", "v"}}};
const TTableCheck kCodeCheck = {"code", "n", {{"c", "c"}, {"n::text", "n"}}};

// Sequence-backed, generated and case-colliding columns, expression defaults, a quote in a name.
const char* const kOdd =
    "create table %S.odd (a serial primary key, b bigserial, c int generated always as identity, "
    "g int generated always as (a * 2) stored, h int default (2 + 3), \"Name\" text, name text, "
    "\"x`y\" int default -1, z int default 0);"
    "insert into %S.odd (\"Name\", name, z) values ('Upper', 'lower', 0), ('U2', 'l2', 0)";

// "Name" and name collide under MySQL's case-insensitive column names, so the second one arrives
// as name_2. The backtick in x`y is doubled inside MySQL's backtick quotes.
const TTableCheck kOddCheck = {"odd", "a",
                               {{"a::text", "a"},
                                {"b::text", "b"},
                                {"c::text", "c"},
                                {"g::text", "g"},
                                {"h::text", "h"},
                                {"\"Name\"", "`Name`"},
                                {"name", "name_2"},
                                {"\"x`y\"::text", "`x``y`"},
                                {"z::text", "z"}}};

// Values MySQL cannot hold (row 9 is the only one that can).
const char* const kUnrepresentable =
    "create table %S.unrep (id int primary key, d date, ts timestamp, f8 float8, n numeric, m numeric(12,2));"
    "insert into %S.unrep values (1, 'infinity', null, 1, 1, 1), (2, null, '-infinity', 1, 1, 1), "
    "(3, '0044-03-15 BC', null, 1, 1, 1), (4, '12345-01-01', null, 1, 1, 1), (5, null, null, 'NaN', 1, 1), "
    "(6, null, null, 1, 'NaN', 1), (7, null, null, 'Infinity', 1, 1), "
    "(8, null, null, 1, 0.1234567890123456789012345678901234567, 1), (9, '2020-01-01', null, 1, 1, 1)";

// Both fields are looked for in the log as text: the column on the executor's SetValue line, and
// the reason on the line after it.
struct TExpectedRowError {
    std::string column, reason;
};

// One entry for each rejected row of unrep, rows 1 to 8. Each entry is searched for on its own, so
// the order of the log lines is not checked.
const TExpectedRowError kRowErrors[] = {
    {"d", "Date value 'infinity' cannot be stored: MySQL has no infinite dates"},
    {"ts", "Date value '-infinity' cannot be stored: MySQL has no infinite dates"},
    {"d", "Date value '0044-03-15 BC' cannot be stored: MySQL holds no dates before the year 1"},
    {"d", "Date value '12345-01-01' cannot be stored: MySQL holds the years 1 to 9999 only"},
    {"f8", "'NaN' is not a number"},
    {"n", "'NaN' is not a number"},
    {"f8", "'Infinity' is not a number"},
    {"n", "'0.1234567890123456789012345678901234567' has more digits than a decimal(65,30) column holds; it is not "
          "rounded"},
};

// Replaces each %S with schema. The search resumes after the inserted text, so a schema name that
// itself contains %S is not expanded again. Example: 'create table %S.t' with schema s1 gives
// 'create table s1.t'.
std::string WithSchema(std::string text, const std::string& schema)
{
    for (std::size_t at = text.find("%S"); at != std::string::npos; at = text.find("%S", at + schema.size()))
        text.replace(at, 2, schema);
    return text;
}

class ToBeCreatedDb : public TRunSidesDbTest {
protected:
    // Logs on to both sides, then replaces the factory behind the writer's class name. Sessions
    // loaded later in the test therefore build TForcedModeWriter.
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        LogOnSides();
        TRttiUtil::RegisterClass(kMysqlWriterClass, [] { return std::unique_ptr<TObject>(new TForcedModeWriter); });
    }

    // Registers the plain writer under the same name again before releasing the sides, so later
    // tests do not get the forced writer.
    void TearDown() override
    {
        TRttiUtil::RegisterClass(kMysqlWriterClass, [] { return std::unique_ptr<TObject>(new TMysqlWriter); });
        m_sides.reset();
    }

    // Each statement runs on its own on the source. A ';' inside a literal would therefore split a
    // statement, so none of the scripts contain one.
    void RunScript(const char* script)
    {
        for (const auto& statement : Split(WithSchema(script, m_name), ';'))
            Pg().ExecSQL(statement);
    }

    // Returns the first column of the first row as text. When there is no row, or that value is
    // NULL, it returns '<null>', so an aggregate over an empty table gives the same marker on both
    // sides.
    std::string Scalar(TUniConnection& connection, const std::string& sql)
    {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Open();
        return query.Eof() || query.IsNull(0) ? std::string("<null>") : query.AsString(0);
    }

    // One md5 per column over the rows in key order, NULLs marked.
    std::vector<std::string> Fingerprints(const TTableCheck& check, bool source)
    {
        // Each entry is 'column:hash', so a failed comparison names its column. NULL becomes '~N~'
        // before the values are joined with ',', so NULL and the text 'NULL' or '(null)' hash
        // differently.
        std::vector<std::string> result;
        // group_concat cuts its result at group_concat_max_len, which defaults to 1024 bytes.
        // Without this setting, the md5 of the 16384-character column and of long joins would be
        // taken over cut text.
        if (!source)
            My().ExecSQL("set session group_concat_max_len = 100000000");
        for (const TRender& column : check.columns) {
            // Both sides join the same rendered texts in the same order with ','. For example, id
            // over rows 1 and 2 gives md5('1,2') on each side. The MySQL table name is
            // backtick-quoted.
            const std::string sql =
                source ? "select md5(string_agg(coalesce(" + column.pg + ", '~N~'), ',' order by " + check.order +
                             ")) from " + m_name + "." + check.table
                       : "select md5(group_concat(coalesce(" + column.my + ", '~N~') order by " + check.order +
                             " separator ',')) from " + m_name + ".`" + check.table + "`";
            result.push_back(column.my + ":" + Scalar(source ? Pg() : My(), sql));
        }
        return result;
    }

    // Runs every table of the source schema into new tables of a fresh MariaDB database; answers the log.
    std::string RunAllTables(const std::vector<std::string>& tables)
    {
        // Recreating the database means no destination table exists, so every mapped table really
        // is To Be Created. utf8mb4 lets four-byte UTF-8 characters arrive.
        My().ExecSQL("drop database if exists " + m_name);
        My().ExecSQL("create database " + m_name + " character set utf8mb4");
        std::string maps;
        // Builds one entry per table, joined by '|'. For shapes and line this gives '-1;shapes;To
        // Be Created|-1;line;To Be Created'.
        for (const auto& table : tables)
            maps += (maps.empty() ? "" : "|") + ("-1;" + table + ";To Be Created");
        // Each strategy gets its own session file and log, named after Mode, in the temporary
        // folder.
        const std::string file = m_dir.File(TForcedModeWriter::Mode + ".ula");
        WriteFileAtomically(file, "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                                  "SourceSchema=" + m_name + "\r\nSelectedItems=" + Join(tables, ",") +
                                      "\r\nDestSchema=" + m_name + "\r\nLoadType=Replace\r\nTableMaps=" + maps + "\r\n");
        // CheckedCast throws, naming the real class, when the loaded object is not a
        // TConvertSession.
        auto session = CheckedCast<TConvertSession>(m_sides->SessionFactory().LoadSession(file), file, "TConvertSession");
        TLogConvertOutputer outputer(file + ".log");
        // Kept in m_executor so that the tests can read FailedItems after the run.
        m_executor = std::make_unique<TConvertSessionExecutor>();
        m_executor->SetSession(*session);
        m_executor->SetOutputer(outputer);
        // With verification on, the log gets the 'columns identical' and 'Verified' lines that the
        // first test counts.
        m_executor->SetVerifyAfterLoad(true);
        // A failed item such as unrep is still expected to leave Execute answering true.
        EXPECT_TRUE(m_executor->Execute());
        return ReadTextFileIfExists(file + ".log");
    }
};

TEST_F(ToBeCreatedDb, EveryStrategyCopiesEveryShapeExactly)
{
    // All four scripts fill the source, so every strategy's run meets unrep and must fail exactly
    // that table.
    for (const char* script : {kShapes, kKeys, kOdd, kUnrepresentable})
        RunScript(script);
    const std::vector<TTableCheck> checks = {kShapesCheck, kLineCheck, kTagCheck, kCodeCheck, kOddCheck};
    // Source fingerprints are taken once, before any run. Each strategy's destination must match
    // them.
    std::vector<std::vector<std::string>> expected;
    for (const TTableCheck& check : checks)
        expected.push_back(Fingerprints(check, true));

    struct TStrategy {
        std::string mode, executor;
        std::vector<std::string> tables;
    };
    const std::vector<std::string> all = {"shapes", "line", "tag", "code", "odd", "unrep"};
    // The executor name is the prefix of each row error in the log, which is checked at the end of
    // the loop.
    const TStrategy strategies[] = {
        {kWriteModeValuesArray, "TValuesArrayExecutor", all},
        {kWriteModeLoader, "TLoaderExecutor", all},
        {kWriteModeOneByOne, "TOneByOneExecutor", all},
        {kWriteModeBatchOperate, "TBatchOperateExecutor", all},
        {kWriteModeSimpleUpsert, "TSimpleUpsertExecutor", {"shapes", "tag", "unrep"}},
    };
    for (const TStrategy& strategy : strategies) {
        SCOPED_TRACE(strategy.mode);
        TForcedModeWriter::Mode = strategy.mode;
        const std::string log = RunAllTables(strategy.tables);
        // Rows 1 to 8 of unrep are rejected, so unrep is the only failed item. It is named by the
        // source database and the schema-qualified table.
        EXPECT_THAT(m_executor->FailedItems(), ElementsAre("DB: " + Pg().Database() + ", Table: " + m_name + ".unrep"))
            << log;
        // Checks for tables this strategy did not copy are skipped, because those destination
        // tables do not exist.
        for (std::size_t i = 0; i < checks.size(); ++i) {
            if (std::find(strategy.tables.begin(), strategy.tables.end(), checks[i].table) == strategy.tables.end())
                continue;
            SCOPED_TRACE(checks[i].table);
            EXPECT_EQ(Scalar(My(), "select count(*) from " + m_name + ".`" + checks[i].table + "`"),
                      Scalar(Pg(), "select count(*) from " + m_name + "." + checks[i].table));
            EXPECT_EQ(Fingerprints(checks[i], false), expected[i]);
        }
        // Only row 9 of unrep, the one MySQL can hold, arrives.
        EXPECT_EQ(Scalar(My(), "select group_concat(id) from " + m_name + ".unrep"), "9");
        // The run's own verification agrees: every table compared column by column is identical.
        std::size_t identical = 0;
        // Every copied table except unrep must be reported identical. That is five of six tables
        // for the first four strategies, and two of three for simple_upsert.
        for (std::size_t at = log.find("columns identical"); at != std::string::npos; at = log.find("columns identical", at + 1))
            ++identical;
        EXPECT_EQ(identical, strategy.tables.size() - 1) << log;
        EXPECT_THAT(log, HasSubstr("] Verified: 1 rows (count only: rows were rejected).\r\n"));
        EXPECT_THAT(log, Not(HasSubstr("Verification failed")));
        EXPECT_THAT(log, Not(HasSubstr("Not verified")));
        // Each error appears as '<executor>.SetValue <column>' followed by its reason on the next
        // line, for example 'TLoaderExecutor.SetValue d' followed by the message about infinite
        // dates.
        for (const TExpectedRowError& error : kRowErrors)
            EXPECT_THAT(log, HasSubstr(strategy.executor + ".SetValue " + error.column + "\r\n" + error.reason));
    }
}

TEST_F(ToBeCreatedDb, KeysStayWholeAndDistinct)
{
    RunScript(kKeys);
    TForcedModeWriter::Mode = kWriteModeValuesArray;
    TMemoryLogAppender notes;   // what a command-line run writes to its log
    // Attaches notes to the cmdline logger for the scope of the test, so the note about line's
    // primary key is captured.
    const TAppenderRegistration registration(TLog::GetLogger("cmdline"), notes);
    const std::string log = RunAllTables({"line", "tag", "code"});
    // No failed items means rows like 'Apple' and 'apple', or 'pear' and 'pear ', are not rejected
    // as duplicates.
    EXPECT_TRUE(m_executor->FailedItems().empty()) << log;
    EXPECT_THAT(Join(notes.Lines(), "\n"), HasSubstr("the primary key (order_id,sku) of line cannot be a MySQL primary key (the column sku "
                               "is longtext); it becomes the unique key pk_line"));
    // Lists each index as name:non_unique:column:prefix:type, in index and column order. A '-'
    // prefix means the whole column is indexed.
    const auto keys = [&](const std::string& table) {
        return Scalar(My(), "select group_concat(concat(index_name, ':', non_unique, ':', column_name, ':', "
                            "coalesce(sub_part, '-'), ':', index_type) order by index_name, seq_in_index) "
                            "from information_schema.statistics where table_schema = '" + m_name +
                                "' and table_name = '" + table + "'");
    };
    // Each key indexes whole values with no prefix, so the keys that share their first 191 or 999
    // characters stay distinct.
    EXPECT_EQ(keys("line"), "pk_line:0:order_id:-:HASH,pk_line:0:sku:-:HASH");
    EXPECT_EQ(keys("tag"), "PRIMARY:0:id:-:BTREE,tag_a_s_key:0:a:-:HASH,tag_a_s_key:0:s:-:HASH,ux_v:0:v:-:HASH");
    EXPECT_EQ(keys("code"), "pk_code:0:c:-:HASH");
    // A binary no-pad collation on the key text columns keeps case variants and trailing-blank
    // variants apart.
    EXPECT_EQ(Scalar(My(), "select group_concat(column_name, ':', collation_name order by ordinal_position) from "
                           "information_schema.columns where table_schema = '" + m_name +
                               "' and table_name = 'tag' and collation_name is not null"),
              "s:utf8mb4_nopad_bin,v:utf8mb4_nopad_bin");
}

TEST_F(ToBeCreatedDb, ATableThatCannotBeCreatedFailsItsItemWithTheStatementAndTheServersMessage)
{
    // Seventy char(255) columns at up to four bytes per character in utf8mb4 exceed the row size
    // MariaDB allows, so creating wide fails.
    std::string columns = "id int";
    for (int i = 0; i < 70; ++i)
        columns += ", c" + std::to_string(i) + " char(255)";
    Pg().ExecSQL("create table " + m_name + ".wide (" + columns + ")");
    Pg().ExecSQL("create table " + m_name + ".fine (id int)");
    TForcedModeWriter::Mode = kWriteModeValuesArray;
    const std::string log = RunAllTables({"wide", "fine"});
    // Only wide fails; fine is still created and loaded.
    EXPECT_EQ(m_executor->FailedItems().size(), 1u);
    EXPECT_THAT(log, HasSubstr("Can not create the destination table " + m_name + ".wide:\r\ncreate table `" + m_name +
                               "`.`wide` (\r\n`id` int,\r\n`c0` char(255),"));
    EXPECT_THAT(log, HasSubstr("Row size too large"));
    // The failure must be reported when the table is created, not later as a missing table when
    // rows are written.
    EXPECT_THAT(log, testing::Not(HasSubstr("doesn't exist")));
    // Only fine exists in the destination database.
    EXPECT_EQ(Scalar(My(), "select count(*) from information_schema.tables where table_schema = '" + m_name + "'"), "1");
}

}  // namespace
}  // namespace corvantis::test
