// Destination tables created in MariaDB from real PostgreSQL tables, and the values they take.
#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UCreateDestTableCommand.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableCreateHelper.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvantis {
namespace {

// Opens a connection to the named provider on the given test server; the caller owns it.
std::unique_ptr<TUniConnection> Connect(const std::string& provider, const test::TServerSettings& server)
{
    return test::ConnectTestServer(provider, server);
}

// A PostgreSQL schema and a MariaDB database of their own, dropped afterwards.
class DestTableCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        // Created first so m_schema can take the name it hands out, used below both as the source
        // schema and as the destination database.
        m_databases = std::make_unique<test::TTestDatabases>();
        m_schema = m_databases->Name();
        m_pg = Connect("PostgreSQL", *test::PostgresServer());
        m_my = Connect("MySQL", *test::MysqlServer());
        // The PostgreSQL dictionary is built from its registered class name and bound to the
        // source connection; the command reads table definitions through it.
        m_dictionary = TRttiUtil::CreateAs<TDBDictionary>("UPostgresDBDictionary.TPostgresDBDictionary", "TDBDictionary");
        m_dictionary->SetConnection(m_pg.get());
        // Statements the command issues run through this executor on the MariaDB connection.
        m_executor = std::make_unique<TUniSqlExecutor>(m_my.get());
        m_command = std::make_unique<TCreateDestTableCommand>("Mysql", m_executor.get(), m_dictionary.get());
    }

    // Creates a MariaDB table from the PostgreSQL table of the same name in the same-named schema
    // and returns the name of the table it made; secondary indexes wait for ExecuteIndexes.
    std::string CreateFrom(const std::string& table)
    {
        return m_command->CreateFromSourceTable("PostgreSQL", m_schema, table, m_schema, "MySQL", table);
    }

    // Rows of a MariaDB query, each row's values joined with "|".
    std::vector<std::string> MyRows(const std::string& sql)
    {
        TUniQuery query(m_my.get());
        query.SetSQL(sql);
        query.Open();
        std::vector<std::string> rows;
        // Walks every row; a NULL becomes <null> so it differs from an empty value or the text
        // NULL.
        for (; !query.Eof(); query.Next()) {
            std::string row;
            for (int i = 0; i < query.FieldCount(); ++i)
                row += (i > 0 ? "|" : "") + (query.IsNull(i) ? std::string("<null>") : query.AsString(i));
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<std::string> Columns(const std::string& table)
    {
        return MyRows("select column_name, column_type, coalesce(column_default, '<none>'), is_nullable, column_key "
                      "from information_schema.columns where table_schema = '" + m_schema + "' and table_name = '" +
                      table + "' order by ordinal_position");
    }

    // One row per index with its columns in index order, e.g. ix_name_note|1|note,name; non_unique
    // is 0 for unique and primary keys.
    std::vector<std::string> Indexes(const std::string& table)
    {
        return MyRows("select index_name, non_unique, group_concat(column_name order by seq_in_index) "
                      "from information_schema.statistics where table_schema = '" + m_schema + "' and table_name = '" +
                      table + "' group by index_name, non_unique order by index_name");
    }

    // Declared before the connections: it drops the schema after they are closed.
    std::unique_ptr<test::TTestDatabases> m_databases;
    std::unique_ptr<TUniConnection> m_pg;
    std::unique_ptr<TUniConnection> m_my;
    std::unique_ptr<TDBDictionary> m_dictionary;
    std::unique_ptr<TUniSqlExecutor> m_executor;
    // Declared after the executor and dictionary whose pointers it holds, so it is destroyed
    // before them.
    std::unique_ptr<TCreateDestTableCommand> m_command;
    std::string m_schema;
};

// A source table with a serial key, defaults of several kinds and five indexes, of which only some
// carry over.
TEST_F(DestTableCreation, OrdersTableKeepsTypesDefaultsKeyAndIndexes)
{
    m_pg->ExecSQL("create table " + m_schema + ".orders (id serial primary key, name character varying(100) not null, "
                  "price numeric(12,2), note text, created timestamp without time zone default now(), "
                  "flag boolean default false, code character(3) default 'a''c', born date default '2000-02-29', "
                  "seen timestamp with time zone default '2001-01-01 01:30:00+02:30')");
    m_pg->ExecSQL("create index ix_note on " + m_schema + ".orders (note)");
    m_pg->ExecSQL("create index ix_name_note on " + m_schema + ".orders (note, name)");
    m_pg->ExecSQL("create unique index ux_code on " + m_schema + ".orders (code)");
    m_pg->ExecSQL("create unique index ux_partial on " + m_schema + ".orders (name) where flag");
    m_pg->ExecSQL("create index ix_expr on " + m_schema + ".orders (lower(name))");

    EXPECT_EQ(CreateFrom("orders"), "orders");
    // Right after creation only the primary key exists; the other indexes come from
    // ExecuteIndexes.
    EXPECT_EQ(Indexes("orders"), (std::vector<std::string>{"PRIMARY|0|id"}));
    m_command->ExecuteIndexes();
    // serial becomes int(11) with no default, now() becomes current_timestamp(6), false becomes 0,
    // the doubled quote in 'a''c' stays, and the timestamptz default moves to UTC: 01:30 at +02:30
    // is 23:00 the previous day.
    EXPECT_EQ(Columns("orders"), (std::vector<std::string>{
                                     "id|int(11)|<none>|NO|PRI",
                                     "name|varchar(100)|<none>|NO|",
                                     "price|decimal(12,2)|NULL|YES|",
                                     "note|longtext|NULL|YES|MUL",
                                     "created|datetime(6)|current_timestamp(6)|YES|",
                                     "flag|tinyint(1)|0|YES|",
                                     "code|char(3)|'a''c'|YES|UNI",
                                     "born|date|'2000-02-29'|YES|",
                                     "seen|datetime(6)|'2000-12-31 23:00:00.000000'|YES|",
                                 }));
    // ix_note, whose column leads ix_name_note, the partial ux_partial and the expression index
    // ix_expr have no counterpart; note shows MUL as the leading column of ix_name_note.
    EXPECT_EQ(Indexes("orders"), (std::vector<std::string>{"ix_name_note|1|note,name", "PRIMARY|0|id", "ux_code|0|code"}));
    // rfind from position 0 checks that the collation name starts with utf8mb4.
    EXPECT_EQ(MyRows("select table_collation from information_schema.tables where table_schema = '" + m_schema +
                     "' and table_name = 'orders'")[0]
                  .rfind("utf8mb4", 0),
              0u);
}

// In utf8mb4 a character may take four bytes, so varchar(16000) alone counts 64000 bytes against
// MariaDB's 65535-byte row, and the ten varchar(255) columns add 10200 more; some columns must
// become text.
TEST_F(DestTableCreation, LongVarcharsBecomeTextWhenTheRowWouldNotFit)
{
    std::string columns = "id integer primary key, k character varying(300) unique";
    for (int i = 0; i < 10; ++i)
        columns += ", c" + std::to_string(i) + " character varying(255)";
    columns += ", big character varying(16000), small character varying(200)";
    m_pg->ExecSQL("create table " + m_schema + ".wide (" + columns + ")");
    CreateFrom("wide");
    m_command->ExecuteIndexes();
    const std::vector<std::string> created = Columns("wide");
    // 14 columns: id, k, c0 to c9, big and small, so positions 2 to 11 are c0 to c9.
    ASSERT_EQ(created.size(), 14u);
    // k, which has the unique index, keeps its varchar, as does small at the end; c0 and big
    // become text.
    EXPECT_EQ(created[1], "k|varchar(300)|NULL|YES|UNI");
    EXPECT_EQ(created[2], "c0|text|NULL|YES|");
    EXPECT_EQ(created[12], "big|text|NULL|YES|");
    EXPECT_EQ(created[13], "small|varchar(200)|NULL|YES|");
}

// Values are inserted straight into MariaDB as literals, to show that the created column types
// keep them.
TEST_F(DestTableCreation, ValuesOfWideTypesLoadIntact)
{
    m_pg->ExecSQL("create table " + m_schema + ".wide_values (id integer primary key, t text, j json, jb jsonb, "
                  "u uuid, d double precision, ts timestamptz, tm time, n numeric, m money, ch character(4), "
                  "arr integer[], b bit(5))");
    CreateFrom("wide_values");
    m_command->ExecuteIndexes();
    // What the reader hands over for these columns, written as plain literals.
    m_my->ExecSQL("insert into " + m_schema + ".wide_values values (1, 'emoji \xF0\x9F\x98\x80 and \xE2\x82\xAC', "
                  "'{\"a\": [1, 2], \"b\": \"\xF0\x9F\x8E\x89\"}', '{\"a\": [1, 2], \"b\": \"x\"}', "
                  "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 1.2345678901234567e+300, '1999-12-31 23:59:59.123456', "
                  "'23:59:59.654321', '12345678901234567890.123456789012345678', 92233720368547758.07, 'ab  ', "
                  "'{1,2,3}', b'10101')");
    // Readback shows the mapped types: the numeric value is padded to 30 fractional digits, the
    // char(4) value 'ab  ' reads as ab without its trailing spaces, and the bit column is read
    // through bin().
    EXPECT_EQ(MyRows("select t, j, jb, u, d, ts, tm, n, m, ch, arr, bin(b) from " + m_schema + ".wide_values"),
              (std::vector<std::string>{
                  "emoji \xF0\x9F\x98\x80 and \xE2\x82\xAC|{\"a\": [1, 2], \"b\": \"\xF0\x9F\x8E\x89\"}|"
                  "{\"a\": [1, 2], \"b\": \"x\"}|a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11|1.2345678901234567e300|"
                  "1999-12-31 23:59:59.123456|23:59:59.654321|12345678901234567890.123456789012345678000000000000|"
                  "92233720368547758.07|ab|{1,2,3}|10101"}));
}

// Maps field type names to MySQL types, then creates a table with lowercased names, e.g. Total
// (EUR) to total_eur and Sales Report to sales_report.
TEST_F(DestTableCreation, CreatesTablesFromQueryFields)
{
    TTableCreateHelper helper;
    TNameValueList fieldTypes;
    fieldTypes.SetValue("Order Date", "ftDateTime");
    fieldTypes.SetValue("Total (EUR)", "ftBCD");
    fieldTypes.SetValue("note", "ftWideMemo");
    helper.MapQueryFields(fieldTypes, "MySQL");
    // Each mapped pair sits on its own line, ended by \r\n.
    EXPECT_EQ(NameValueText(helper.MappedFields),
              "Order Date=datetime\r\nTotal (EUR)=decimal(65,30)\r\nnote=longtext\r\n");
    EXPECT_EQ(m_command->CreateFromFields(m_schema, "Sales Report", helper.MappedFields), "sales_report");
    EXPECT_EQ(Columns("sales_report"), (std::vector<std::string>{"order_date|datetime|NULL|YES|",
                                                                 "total_eur|decimal(65,30)|NULL|YES|",
                                                                 "note|longtext|NULL|YES|"}));
}

// A type name with no mapping is written into the statement as given, so the server rejects it.
TEST_F(DestTableCreation, FailingStatementRaisesItsTextAndTheServerMessage)
{
    TNameValueList fieldTypes;
    fieldTypes.SetValue("a", "no_such_type");
    try {
        m_command->CreateFromFields(m_schema, "broken", fieldTypes);
        // Reached only if CreateFromFields returns normally; an exception of another type leaves
        // the test as an error.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message joins the heading with the table name, the full create statement with its
        // backquoted names and utf8mb4 charset, and the server's own error, separated by \r\n.
        EXPECT_EQ(std::string(e.what()), "Can not create the destination table " + m_schema + ".broken:\r\n"
                                         "create table `" + m_schema +
                                             "`.`broken` (\r\n`a` no_such_type\r\n) default charset utf8mb4\r\n"
                                             "Unknown data type: 'no_such_type'");
    }
}

}  // namespace
}  // namespace corvantis
