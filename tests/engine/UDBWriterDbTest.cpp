// Database writers and their write strategies against the real servers: PostgreSQL source,
// MariaDB (and PostgreSQL) destinations.
#include "engine/UMysqlWriter.h"
#include "engine/UPostgresWriter.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniTestFixture.h"
#include "engine/UTableStruct.h"

#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// A MySQL writer that uses the strategy it is told.
class TForcedWriter : public TMysqlWriter {
public:
    explicit TForcedWriter(std::string mode) : m_mode(std::move(mode)) {}
    // Replaces the writer's own strategy choice with the mode fixed at construction, so every
    // strategy can be run against the same table whatever the writer would pick.
    void ChooseWriteMode() override { SetWriteMode(m_mode); }

private:
    std::string m_mode;
};

// Keeps every failed-row report and sums the skipped counts, so tests can check what a writer
// reported through the listener instead of raising.
class TRecordingListener : public TWriteListener {
public:
    void RowFailed(const TRowFailure& failure) override { failures.push_back(failure); }
    void RowsSkipped(std::int64_t count) override { skipped += count; }

    std::vector<TRowFailure> failures;
    std::int64_t skipped = 0;
};

struct TCopyResult {
    std::int64_t accepted = 0;               // rows whose Write returned
    std::vector<std::string> rowErrors;      // errors raised for the current row
};

// Reads the statement's rows from PostgreSQL and hands them to the writer value by value, the way
// the conversion loop does: a row whose SetValue or Write raises is counted and skipped.
TCopyResult Copy(TUniConnection& source, const std::string& select, TDataWriter& writer)
{
    TCopyResult result;
    TUniQuery query(&source);
    // A forward-only query that fetches 500 rows at a time, so each row is read once, in order.
    query.SetUniDirectional(true);
    query.SetFetchRows(500);
    query.SetSQL(select);
    query.Open();
    // BeforeWork comes before the first row, and AfterWork comes after the last so that buffered
    // groups are sent. An error from either call is not caught here and leaves Copy.
    writer.BeforeWork();
    for (; !query.Eof(); query.Next()) {
        try {
            writer.BeginRecord();
            for (int i = 0; i < query.FieldCount(); ++i) {
                // NULLs go through SetNull and every other value goes as text, so all conversion
                // to the destination types is done by the writer.
                if (query.IsNull(i))
                    writer.SetNull(i);
                else
                    writer.SetValue(i, query.AsString(i));
            }
            writer.Write();
            // Counted once Write returns. A buffered row that fails later reaches the listener,
            // not rowErrors, so ten source rows with two rejected by the server still give
            // accepted = 10.
            ++result.accepted;
        } catch (const std::exception& error) {
            // A row that raises is kept as its message, and the loop goes on with the next row.
            result.rowErrors.push_back(error.what());
        }
    }
    writer.AfterWork();
    query.Close();
    return result;
}

// Returns the first column of the first row as text, or an empty string when the query returns no
// rows.
std::string Scalar(TUniConnection& connection, const std::string& sql)
{
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? std::string() : query.AsString(0);
}

// One column in both dialects: its PostgreSQL and MySQL types, the field type and optional date
// format given to the writer, and one expression per side that renders the value as comparable
// text.
struct TColumnSpec {
    std::string name, pgType, myType;
    TFieldType myFieldType;
    std::string dateFormat;
    std::string pgRender, myRender;   // text rendering of the column for fingerprints
};

// The render expressions make both sides print the same text. Doubles are cast to four decimals,
// text and binary are compared by md5, the PostgreSQL boolean prints as 0 or 1 to match
// tinyint(1), and timestamps print to the microsecond.
const std::vector<TColumnSpec> kMixedColumns = {
    {"id", "bigint primary key", "bigint primary key", TFieldType::ftLargeint, "", "id::text", "id"},
    {"i", "integer", "int", TFieldType::ftInteger, "", "i::text", "i"},
    {"n", "numeric(12,2)", "decimal(12,2)", TFieldType::ftBCD, "", "n::text", "n"},
    {"d", "double precision", "double", TFieldType::ftFloat, "", "d::numeric(20,4)::text", "cast(d as decimal(20,4))"},
    {"v", "varchar(50)", "varchar(50)", TFieldType::ftWideString, "", "v", "v"},
    {"t", "text", "text", TFieldType::ftWideMemo, "", "md5(t)", "md5(t)"},
    {"ts", "timestamp(6)", "datetime(6)", TFieldType::ftTimeStamp, "%Y-%m-%d %H:%i:%s.%f",
     "to_char(ts,'YYYY-MM-DD HH24:MI:SS.US')", "date_format(ts,'%Y-%m-%d %H:%i:%s.%f')"},
    {"dt", "date", "date", TFieldType::ftDate, "%Y-%m-%d", "dt::text", "dt"},
    {"b", "boolean", "tinyint(1)", TFieldType::ftSmallint, "", "b::int::text", "b"},
    {"bin", "bytea", "blob", TFieldType::ftBlob, "", "md5(bin)", "md5(bin)"},
};

// Mixed types with about 5 % NULLs per column, quotes, tabs, line breaks, non-ASCII text, binary
// bytes with NUL, fractions of a second and the dates 1899-12-31 and 1900-01-01.
const char* kMixedRows =
    "select g, "
    "case when g%20=1 then null else (g*7919 % 200000) - 100000 end, "
    "case when g%20=2 then null else (((g*31) % 1000000) - 500000) / 100.0 end, "
    "case when g%20=3 then null else (g % 1000) * 0.25 - 100.125 end, "
    "case when g%20=4 then null when g%20=10 then '' else 'name ' || g || "
    "  case g%7 when 0 then ' O''Brien' when 1 then ' back\\slash' when 2 then ' ünï €' else '' end end, "
    "case when g%20=5 then null else 'Line \"q\" ''s'' ' || E'\\t' || 'tab' || E'\\n' || 'nl ü€😀 ' || "
    "  repeat(md5(g::text), 2 + g%3) end, "
    "case when g%20=6 then null else timestamp '2000-01-01' + g * interval '37 minutes 13.007001 seconds' end, "
    "case when g%20=7 then null else date '1899-12-25' + g end, "
    "case when g%20=8 then null else g%3=0 end, "
    "case when g%20=9 then null else decode(md5(g::text) || '00ff', 'hex') end "
    "from generate_series(1, %ROWS%) g";

// Builds a PostgreSQL source table and a MySQL destination from one column list, using the
// fixture's pg and my connections, and compares the two column by column.
class TDBWriterDbTest : public test::TUniDbFixture {
protected:
    // Creates src on PostgreSQL filled by rowsSelect, dst on MySQL, and the TTableStruct handed to
    // writers. Every column is both listed and selected.
    void CreateTables(const std::vector<TColumnSpec>& columns, const std::string& rowsSelect, int rows)
    {
        std::string pgColumns;
        std::string myColumns;
        for (const TColumnSpec& column : columns) {
            pgColumns += (pgColumns.empty() ? "" : ", ") + column.name + " " + column.pgType;
            myColumns += (myColumns.empty() ? "" : ", ") + column.name + " " + column.myType;
        }
        pg->ExecSQL("create table src (" + pgColumns + ")");
        std::string select = rowsSelect;
        // Six is the length of %ROWS%, and only its first occurrence is replaced. A select without
        // it makes find return npos, and replace then throws std::out_of_range.
        select.replace(select.find("%ROWS%"), 6, std::to_string(rows));
        pg->ExecSQL("insert into src " + select);
        // utf8mb4 is needed to hold the four-byte emoji in the mixed text column.
        my->ExecSQL("create table dst (" + myColumns + ") character set utf8mb4");
        m_columns = columns;
        m_struct = std::make_unique<TTableStruct>();
        m_struct->SetDBType("Mysql");
        m_struct->TableName = "dst";
        for (const TColumnSpec& column : columns) {
            m_struct->ColumnNames.push_back(column.name);
            m_struct->SelectedColumnNames.push_back(column.name);
            // Strips the key clause, so bigint primary key becomes bigint. For a type without the
            // clause, find returns npos and substr keeps the whole string.
            m_struct->ColumnDBTypes.SetValue(column.name, column.myType.substr(0, column.myType.find(" primary")));
            m_struct->FieldTypes[column.name] = column.myFieldType;
            if (!column.dateFormat.empty())
                m_struct->DateFormats.SetValue(column.name, column.dateFormat);
        }
    }

    // Ordered by id, so the row indexes in failure reports equal the id minus one.
    std::string SourceSelect() const
    {
        std::string names;
        for (const TColumnSpec& column : m_columns)
            names += (names.empty() ? "" : ", ") + column.name;
        return "select " + names + " from src order by id";
    }

    // Writes mode and key into the fixture's struct, then binds the writer to the MySQL
    // connection, that struct and the recording listener.
    void Prepare(TUniDBWriter& writer, const std::string& mode = "Append", const std::string& key = "")
    {
        m_struct->ImportMode = mode;
        m_struct->KeyField = key;
        writer.SetConnection(my.get());
        writer.SetTableStruct(m_struct.get());
        writer.SetListener(&listener);
    }

    // One md5 per column over the rows in key order, NULLs marked.
    std::vector<std::string> Fingerprints(bool source)
    {
        std::vector<std::string> result;
        // MySQL's default group_concat limit would cut the 10000-row concatenation short and
        // change the hash, so the limit is raised for this session first. Each entry is name:md5
        // of the values joined in id order with NULL as ~N~, so equal lists mean equal values and
        // equal NULL positions.
        if (!source)
            my->ExecSQL("set session group_concat_max_len = 100000000");
        for (const TColumnSpec& column : m_columns) {
            const std::string sql =
                source ? "select md5(string_agg(coalesce(" + column.pgRender + ", '~N~'), ',' order by id)) from src"
                       : "select md5(group_concat(coalesce(" + column.myRender +
                             ", '~N~') order by id separator ',')) from dst";
            result.push_back(column.name + ":" + Scalar(source ? *pg : *my, sql));
        }
        return result;
    }

    // Owned by the fixture. Writers are given its raw pointer, so they must not outlive it.
    std::unique_ptr<TTableStruct> m_struct;
    std::vector<TColumnSpec> m_columns;
    TRecordingListener listener;
};

// Copies 10000 mixed rows with every strategy into an emptied dst. Each run must have no row
// errors, all rows counted as written, and column fingerprints identical to the source.
TEST_F(TDBWriterDbTest, EveryStrategyCopiesTheMixedTableExactly)
{
    constexpr int kRows = 10000;
    CreateTables(kMixedColumns, kMixedRows, kRows);
    const std::vector<std::string> expected = Fingerprints(true);
    struct TCase {
        std::string writeMode, importMode;
        std::vector<int> groups;
    };
    // The expected groups follow from 10000 rows: the values array sends 20 groups of 500, batch
    // operate 10 of 1000, and the loader 5 of 2000. The row-at-a-time strategies leave groups
    // empty, so their sizes are not checked.
    const TCase cases[] = {
        {kWriteModeValuesArray, "Append", std::vector<int>(20, 500)},
        {kWriteModeBatchOperate, "Append", std::vector<int>(10, 1000)},
        {kWriteModeLoader, "Append", std::vector<int>(5, 2000)},
        {kWriteModeOneByOne, "Append", {}},
        {kWriteModeSimpleUpsert, "Upsert", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.writeMode);
        my->ExecSQL("truncate table dst");
        TForcedWriter writer(c.writeMode);
        Prepare(writer, c.importMode, "id");
        const TCopyResult result = Copy(*pg, SourceSelect(), writer);
        EXPECT_THAT(result.rowErrors, ElementsAre());
        EXPECT_EQ(result.accepted, kRows);
        EXPECT_EQ(writer.RowsWritten(), kRows);
        EXPECT_EQ(writer.RowsFailed() + writer.RowsSkipped(), 0);
        EXPECT_EQ(Scalar(*my, "select count(*) from dst"), std::to_string(kRows));
        EXPECT_EQ(Fingerprints(false), expected);
        if (!c.groups.empty()) {
            EXPECT_EQ(writer.GroupSizes(), c.groups);
        }
    }
}

// Only the last group is short. 1200 rows in groups of 500 give 500, 500 and 200; 2001 rows in
// groups of 2000 give 2000 and 1; zero rows send no group at all.
TEST_F(TDBWriterDbTest, BuffersAreSentInFixedGroups)
{
    CreateTables({kMixedColumns[0], kMixedColumns[4]}, "select g, 'v' || g from generate_series(1, %ROWS%) g", 2500);
    struct TCase {
        std::string writeMode;
        int rows;
        std::vector<int> groups;
    };
    const TCase cases[] = {
        {kWriteModeValuesArray, 1200, {500, 500, 200}},
        {kWriteModeBatchOperate, 2500, {1000, 1000, 500}},
        {kWriteModeBatchOperate, 0, {}},
        {kWriteModeLoader, 2001, {2000, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.writeMode + " " + std::to_string(c.rows));
        my->ExecSQL("truncate table dst");
        TForcedWriter writer(c.writeMode);
        Prepare(writer);
        // The where clause limits how many of the 2500 source rows are sent.
        Copy(*pg, "select id, v from src where id <= " + std::to_string(c.rows) + " order by id", writer);
        EXPECT_EQ(writer.GroupSizes(), c.groups);
        EXPECT_EQ(Scalar(*my, "select count(*) from dst"), std::to_string(c.rows));
    }
}

// Rows become visible to another connection only once committed. The observer's count after rows
// 49, 50, 99, 100 and 120 therefore shows a commit after every fiftieth row, with the last 20 rows
// arriving only at AfterWork.
TEST_F(TDBWriterDbTest, OneByOneOnMysqlCommitsEveryFiftyRows)
{
    CreateTables({kMixedColumns[0], kMixedColumns[4]}, "select g, 'v' || g from generate_series(1, %ROWS%) g", 120);
    // Commit visibility needs a transactional engine, so InnoDB is set explicitly.
    my->ExecSQL("alter table dst engine=InnoDB");
    TMysqlWriter writer;
    Prepare(writer, "Update", "id");   // updates and upserts go one by one on MySQL
    m_struct->ImportMode = "Upsert";
    auto observer = test::NewUniConnection("MySQL", *test::MysqlServer(), Schema());
    observer->Connect();
    writer.BeforeWork();
    // An assert rather than an expect, because the visibility counts below only mean something if
    // rows go one by one.
    ASSERT_EQ(writer.WriteMode(), kWriteModeOneByOne);
    std::vector<std::string> visible;
    for (int row = 1; row <= 120; ++row) {
        writer.BeginRecord();
        writer.SetValue(0, std::to_string(row));
        writer.SetValue(1, "v" + std::to_string(row));
        writer.Write();
        if (row == 49 || row == 50 || row == 99 || row == 100 || row == 120)
            visible.push_back(Scalar(*observer, "select count(*) from dst"));
    }
    writer.AfterWork();
    visible.push_back(Scalar(*observer, "select count(*) from dst"));
    EXPECT_THAT(visible, ElementsAre("0", "50", "50", "100", "100", "120"));
}

// Ten rows: id 5 is too long for varchar(5), id 7 holds 2020-02-30, and id 3 is already in dst.
// The source date column is text so that the impossible date can be stored there.
TEST_F(TDBWriterDbTest, BadRowsOfABatchAreReportedWithTheServersReasonAndTheRestArrives)
{
    const std::vector<TColumnSpec> columns = {
        kMixedColumns[0],
        {"v", "varchar(20)", "varchar(5)", TFieldType::ftWideString, "", "v", "v"},
        {"dt", "text", "date", TFieldType::ftDate, "%Y-%m-%d", "dt", "dt"},
    };
    CreateTables(columns,
                 "select g, case g when 5 then 'far too long' else 'v' || g end, "
                 "case g when 7 then '2020-02-30' else '2020-01-0' || (g % 9 + 1) end "
                 "from generate_series(1, %ROWS%) g",
                 10);
    // Each buffered strategy must report the two bad rows through the listener, skip the
    // duplicate, and leave the existing row 3 unchanged.
    for (const std::string mode : {kWriteModeValuesArray, kWriteModeBatchOperate, kWriteModeLoader}) {
        SCOPED_TRACE(mode);
        my->ExecSQL("truncate table dst");
        my->ExecSQL("insert into dst values (3, 'old', '1999-01-01')");
        // A fresh listener for each mode, so failures and skips don't add up across modes.
        listener = TRecordingListener();
        TForcedWriter writer(mode);
        Prepare(writer);
        const TCopyResult result = Copy(*pg, SourceSelect(), writer);
        EXPECT_THAT(result.rowErrors, ElementsAre());
        ASSERT_EQ(listener.failures.size(), 2u);
        // Row indexes count from zero in source order: id 5 is index 4 and id 7 is index 6.
        EXPECT_EQ(listener.failures[0].rowIndex, 4);
        EXPECT_THAT(listener.failures[0].message, EndsWith("Data too long for column 'v' at row 1"));
        // The values are reported as given to the writer. The date for id 5 is 2020-01-0 followed
        // by 5 % 9 + 1, which is 6.
        EXPECT_THAT(listener.failures[0].values, ElementsAre("5", "far too long", "2020-01-06"));
        EXPECT_EQ(listener.failures[1].rowIndex, 6);
        EXPECT_THAT(listener.failures[1].message, HasSubstr("2020-02-30"));
        // The duplicate id 3 counts as skipped, not failed. So 7 written, 2 failed and 1 skipped
        // make 10, and dst holds those 7 rows plus the old row.
        EXPECT_EQ(listener.skipped, 1);
        EXPECT_EQ(writer.RowsWritten(), 7);
        EXPECT_EQ(writer.RowsWritten() + writer.RowsFailed() + writer.RowsSkipped(), 10);
        EXPECT_EQ(Scalar(*my, "select count(*) from dst"), "8");
        EXPECT_EQ(Scalar(*my, "select v from dst where id = 3"), "old");
    }
}

// Groups go out while the next one is gathered: a failed group is sent again row by row before
// any later group, so reports come in row order and the counts still add up.
TEST_F(TDBWriterDbTest, FailedGroupsAreSettledInOrderWhileLaterGroupsAreSent)
{
    const std::vector<TColumnSpec> columns = {
        kMixedColumns[0],
        {"v", "varchar(20)", "varchar(5)", TFieldType::ftWideString, "", "v", "v"},
    };
    CreateTables(columns,
                 "select g, case when g in (5, 2100, 4499) then 'far too long' else 'v' end "
                 "from generate_series(1, %ROWS%) g",
                 4500);
    // With groups of 500, ids 5, 2100 and 4499 fall in the 1st, 5th and 9th groups; with groups of
    // 2000 they fall in the 1st, 2nd and 3rd. Either way, failed groups are interleaved with good
    // ones.
    for (const std::string mode : {kWriteModeValuesArray, kWriteModeLoader}) {
        SCOPED_TRACE(mode);
        my->ExecSQL("truncate table dst");
        my->ExecSQL("insert into dst values (3, 'old'), (4400, 'old')");
        listener = TRecordingListener();
        TForcedWriter writer(mode);
        Prepare(writer);
        const TCopyResult result = Copy(*pg, SourceSelect(), writer);
        EXPECT_THAT(result.rowErrors, ElementsAre());
        ASSERT_EQ(listener.failures.size(), 3u);
        EXPECT_EQ(listener.failures[0].rowIndex, 4);
        EXPECT_EQ(listener.failures[1].rowIndex, 2099);
        EXPECT_EQ(listener.failures[2].rowIndex, 4498);
        EXPECT_EQ(listener.skipped, 2);
        // 4500 rows less the 3 rejected ones and the 2 duplicates of ids 3 and 4400. dst also
        // keeps those two old rows, which gives 4497.
        EXPECT_EQ(writer.RowsWritten(), 4500 - 3 - 2);
        EXPECT_EQ(writer.RowsWritten() + writer.RowsFailed() + writer.RowsSkipped(), 4500);
        EXPECT_EQ(Scalar(*my, "select count(*) from dst"), std::to_string(4500 - 3 - 2 + 2));
        EXPECT_EQ(Scalar(*my, "select count(*) from dst where v = 'old'"), "2");
    }
}

// With no listener, Write only buffers the row. The server's error for row 2 surfaces when
// AfterWork sends the group, and rows 1 and 3 are still stored.
TEST_F(TDBWriterDbTest, WithoutAListenerTheFailedRowIsRaisedAfterItsBatch)
{
    CreateTables({kMixedColumns[0], {"v", "varchar(20)", "varchar(5)", TFieldType::ftWideString, "", "v", "v"}},
                 "select g, case g when 2 then 'far too long' else 'v' || g end from generate_series(1, %ROWS%) g", 3);
    TForcedWriter writer(kWriteModeValuesArray);
    Prepare(writer);
    writer.SetListener(nullptr);
    writer.BeforeWork();
    for (int row = 1; row <= 3; ++row) {
        writer.BeginRecord();
        writer.SetValue(0, std::to_string(row));
        writer.SetValue(1, row == 2 ? "far too long" : "v");
        writer.Write();
    }
    EXPECT_THAT([&] { writer.AfterWork(); },
                ::testing::ThrowsMessage<EDatabaseError>(EndsWith("Data too long for column 'v' at row 1")));
    EXPECT_EQ(Scalar(*my, "select count(*) from dst"), "2");
}

// Replace must clear dst. A user granted only select, insert and delete cannot truncate, so the
// writer must fall back to delete, and the old ids 100 and 101 have to disappear.
TEST_F(TDBWriterDbTest, ReplaceDeletesWhenTheUserMayNotTruncate)
{
    CreateTables({kMixedColumns[0], kMixedColumns[4]}, "select g, 'v' || g from generate_series(1, %ROWS%) g", 3);
    my->ExecSQL("insert into dst values (100, 'old'), (101, 'old')");
    const std::string user = Schema() + "_w";
    const auto server = *test::MysqlServer();
    // The user is created for all three host forms so the login matches however the client reaches
    // the server. The same three are dropped at the end.
    for (const char* host : {"localhost", "127.0.0.1", "%"}) {
        my->ExecSQL("create user '" + user + "'@'" + host + "' identified by 'pw'");
        my->ExecSQL("grant select, insert, delete on " + Schema() + ".* to '" + user + "'@'" + host + "'");
    }
    auto limited = test::NewUniConnection("MySQL", {server.host, server.port, user, "pw", Schema()}, Schema());
    limited->Connect();
    // Confirms the missing privilege really blocks truncate before the writer runs.
    EXPECT_THROW(limited->ExecSQL("truncate table dst"), EDatabaseError);

    TMysqlWriter writer;
    m_struct->ImportMode = "Replace";
    writer.SetConnection(limited.get());
    writer.SetTableStruct(m_struct.get());
    Copy(*pg, SourceSelect(), writer);
    EXPECT_EQ(writer.WriteMode(), kWriteModeLoader);
    EXPECT_EQ(Scalar(*my, "select group_concat(id order by id) from dst"), "1,2,3");
    limited->Disconnect();
    for (const char* host : {"localhost", "127.0.0.1", "%"})
        my->ExecSQL("drop user '" + user + "'@'" + host + "'");
}

// Sets the server's local_infile as the owner of the test servers' data folder (the test account
// may not change global settings); false when that logon is not at hand.
bool SetServerLocalInfile(bool on)
{
    // An unset or empty variable means no socket logon is possible, and the caller then skips.
    const char* dir = std::getenv("CORVANTIS_SERVERS_DIR");
    if (!dir || !*dir)
        return false;
    // --no-defaults keeps option files out of the call, the socket lies in the servers' folder,
    // and the logon is the current OS user. All output is discarded.
    const std::string command = "mariadb --no-defaults --socket='" + std::string(dir) + "/my.sock' -u\"$(id -un)\" " +
                                "-e 'set global local_infile=" + (on ? "1" : "0") + "' >/dev/null 2>&1";
    // True only when the client exits with status 0.
    return std::system(command.c_str()) == 0;
}

// Appending and replacing take the bulk loader when the server allows LOAD DATA LOCAL INFILE,
// multi-row inserts when it does not (asked once per connection, never an error) or when the item
// has an error limit; config.ini's MysqlWriteMode forces either.
TEST_F(TDBWriterDbTest, LoaderByDefaultWhereTheServerAllowsLocalInfile)
{
    // Skipped where the global setting cannot be changed. Otherwise the setting is left ON, the
    // state other tests rely on.
    if (!SetServerLocalInfile(true))
        GTEST_SKIP() << "needs the socket logon of scripts/servers.sh (CORVANTIS_SERVERS_DIR)";
    CreateTables({kMixedColumns[0], kMixedColumns[4]}, "select g, 'v' || g from generate_series(1, %ROWS%) g", 2500);
    struct TCase {
        bool serverAllows;
        std::string configMode;
        bool errorLimited;
        std::string expected;
    };
    // Each case gives the server setting, configured mode, error limit and expected strategy. The
    // loader is the default. A configured mode wins over both the default and the error limit. An
    // error limit alone gives the values array, and so does a refusing server.
    const TCase cases[] = {
        {true, "", false, kWriteModeLoader},
        {true, kWriteModeValuesArray, false, kWriteModeValuesArray},
        {true, "", true, kWriteModeValuesArray},
        {true, kWriteModeLoader, true, kWriteModeLoader},
        {false, "", false, kWriteModeValuesArray},
        {false, kWriteModeValuesArray, false, kWriteModeValuesArray},
    };
    const TAppConfig saved = AppConfig();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.serverAllows ? "ON " : "OFF ") + c.configMode + (c.errorLimited ? " limited" : ""));
        TAppConfig config = saved;
        config.mysqlWriteMode = c.configMode;
        SetAppConfig(config);
        my->ExecSQL("truncate table dst");
        // A new connection for each case, since the answer is asked once per connection and then
        // kept.
        auto target = test::NewUniConnection("MySQL", *test::MysqlServer(), Schema());
        target->Connect();
        // The setting is held for as short as the question takes: other tests share the server.
        ASSERT_TRUE(SetServerLocalInfile(c.serverAllows));
        const bool allowed = target->LocalInfileAllowed();
        // Set back to ON at once. A second LocalInfileAllowed that still returns the case's value
        // then shows the first answer was kept rather than asked again.
        ASSERT_TRUE(SetServerLocalInfile(true));
        EXPECT_EQ(allowed, c.serverAllows);
        EXPECT_EQ(target->LocalInfileAllowed(), c.serverAllows);   // asked once per connection
        TMysqlWriter writer;
        m_struct->ImportMode = "Replace";
        writer.SetConnection(target.get());
        writer.SetTableStruct(m_struct.get());
        writer.SetListener(&listener);
        writer.SetErrorLimited(c.errorLimited);
        const TCopyResult result = Copy(*pg, SourceSelect(), writer);
        EXPECT_EQ(writer.WriteMode(), c.expected);
        EXPECT_TRUE(result.rowErrors.empty());
        EXPECT_EQ(Scalar(*my, "select count(*) from dst"), "2500");
    }
    // Restores the configuration saved before the loop.
    SetAppConfig(saved);
    EXPECT_TRUE(listener.failures.empty());
}

// The source holds only ids 2 and 4, against 1, 2 and 3 in dst. Update changes 2 and ignores 4,
// while Upsert also inserts 4, both with the writer's own strategy and with simple upsert forced.
TEST_F(TDBWriterDbTest, UpdateAndUpsertAreKeyedOnTheUpdateKey)
{
    CreateTables({kMixedColumns[0], kMixedColumns[4]},
                 "select g, 'new' || g from generate_series(1, %ROWS%) g where g in (2, 4)", 4);
    const std::string start = "insert into dst values (1, 'a'), (2, 'b'), (3, 'c')";
    struct TCase {
        std::string mode, writeMode, expected;
    };
    const TCase cases[] = {
        {"Update", "", "1:a,2:new2,3:c"},
        {"Upsert", "", "1:a,2:new2,3:c,4:new4"},
        {"Upsert", kWriteModeSimpleUpsert, "1:a,2:new2,3:c,4:new4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.writeMode);
        my->ExecSQL("truncate table dst");
        my->ExecSQL(start);
        std::unique_ptr<TUniDBWriter> writer;
        if (c.writeMode.empty())
            writer = std::make_unique<TMysqlWriter>();
        else
            writer = std::make_unique<TForcedWriter>(c.writeMode);
        // The key is given as ID while the column is id, and the expected results require it to
        // match anyway.
        Prepare(*writer, c.mode, "ID");
        Copy(*pg, SourceSelect(), *writer);
        EXPECT_EQ(Scalar(*my, "select group_concat(concat(id, ':', v) order by id) from dst"), c.expected);
    }

    // PostgreSQL destination: one row at a time, upsert through its own statement form.
    pg->ExecSQL("create table dst (id bigint primary key, v varchar(50))");
    pg->ExecSQL("insert into dst values (1, 'a'), (2, 'b'), (3, 'c')");
    // The table description a PostgreSQL writer needs, with types written as PostgreSQL names them
    // and the fixture's schema.
    TTableStruct pgStruct;
    pgStruct.SetDBType("Postgres");
    pgStruct.SchemaName = Schema();
    pgStruct.TableName = "dst";
    pgStruct.SelectedColumnNames = {"id", "v"};
    pgStruct.ColumnNames = {"id", "v"};
    pgStruct.ColumnDBTypes.SetValue("id", "bigint");
    pgStruct.ColumnDBTypes.SetValue("v", "character varying(50)");
    pgStruct.FieldTypes = {{"id", TFieldType::ftLargeint}, {"v", TFieldType::ftWideString}};
    pgStruct.ImportMode = "Upsert";
    pgStruct.KeyField = "id";
    // A second connection to the same database, so the writer's statements and the check through
    // pg see one table.
    auto pgTarget = test::NewUniConnection("PostgreSQL", *test::PostgresServer(), test::PostgresServer()->database);
    pgTarget->Connect();
    TPostgresWriter writer;
    writer.SetConnection(pgTarget.get());
    writer.SetTableStruct(&pgStruct);
    Copy(*pg, SourceSelect(), writer);
    // The PostgreSQL writer goes one row at a time here.
    EXPECT_EQ(writer.WriteMode(), kWriteModeOneByOne);
    EXPECT_EQ(Scalar(*pg, "select string_agg(id || ':' || v, ',' order by id) from dst"), "1:a,2:new2,3:c,4:new4");
}

// Id 4 already exists, so the fourth row fails. One-by-one raises from Write with the statement
// and the server's message, and the trace of the row's date values must appear in the log exactly
// once.
TEST_F(TDBWriterDbTest, OneByOneLogsTheDateTraceOnceWhenARowFails)
{
    const std::vector<TColumnSpec> columns = {kMixedColumns[0], kMixedColumns[7]};
    CreateTables(columns, "select g, date '2020-01-01' + g from generate_series(1, %ROWS%) g", 5);
    my->ExecSQL("insert into dst values (4, '1999-01-01')");
    TMemoryLogAppender log;
    // The appender is a local object, so it is removed right after the copy, before any assertion
    // can end the test.
    TLog::Global().AddAppender(&log);
    TForcedWriter oneByOne(kWriteModeOneByOne);
    Prepare(oneByOne);
    const TCopyResult result = Copy(*pg, SourceSelect(), oneByOne);
    TLog::Global().RemoveAppender(&log);
    ASSERT_EQ(result.rowErrors.size(), 1u);
    EXPECT_EQ(result.rowErrors[0], "insert into `dst` (`id`,`dt`) \r\n  values (:p_id_0,str_to_date(:p_dt_0,'%Y-%m-%d')) "
                                   "\r\nDuplicate entry '4' for key 'PRIMARY'");
    int traces = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("In TUniDBWriter.Write, All Date: ") != std::string::npos) {
            ++traces;
            // 2020-01-05 belongs to the fourth row: 2020-01-01 plus 4.
            EXPECT_THAT(line, EndsWith("In TUniDBWriter.Write, All Date: dt=>\"2020-01-05\"    "));
        }
    }
    EXPECT_EQ(traces, 1);
    // Rows after the failed one still arrive, and the existing row 4 keeps its date.
    EXPECT_EQ(Scalar(*my, "select group_concat(concat(id, ':', dt) order by id) from dst"),
              "1:2020-01-02,2:2020-01-03,3:2020-01-04,4:1999-01-01,5:2020-01-06");
}

}  // namespace
}  // namespace corvantis
