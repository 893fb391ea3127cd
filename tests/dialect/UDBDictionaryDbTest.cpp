// Dictionary answers on real tables of both servers.
#include "dialect/UDBDictionary.h"
#include "dialect/UMysqlDBDictionary.h"
#include "dialect/UPostgresDBDictionary.h"

#include "base/URttiUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "support/UTestDatabases.h"
#include "support/UTestServers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvantis {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Connects through the shared test helper. The caller owns the returned connection and must keep
// it alive while any dictionary or query points at it.
std::unique_ptr<TUniConnection> Connect(const std::string& provider, const test::TServerSettings& server)
{
    return test::ConnectTestServer(provider, server);
}

// Copies a name-value list into plain pairs in list order, so gtest can compare whole lists and
// print a readable difference when they fail.
std::vector<std::pair<std::string, std::string>> Entries(const TNameValueList& list)
{
    return list.Entries();
}

using TEntries = std::vector<std::pair<std::string, std::string>>;

// One connection, dictionary and schema (PostgreSQL) or database (MySQL) of its own per test.
class DictionaryFixture : public ::testing::Test {
protected:
    // Builds the per-test state in dependency order. The test schema or database comes first, so
    // its name can be used in statements. Then the connection, then the dictionary bound to that
    // connection.
    void Open(const std::string& provider)
    {
        // The provider text picks both the test-database side and the server settings. Any
        // provider other than exactly "PostgreSQL" is treated as MySQL here.
        const bool postgres = provider == "PostgreSQL";
        m_databases = std::make_unique<test::TTestDatabases>(postgres ? test::TTestDatabases::TSides::Postgres
                                                                      : test::TTestDatabases::TSides::Mysql);
        m_schema = m_databases->Name();
        m_connection = Connect(provider, postgres ? *test::PostgresServer() : *test::MysqlServer());
        // The dictionary class is found by a name built from the provider, so "PostgreSQL" and
        // "MySQL" reach different subclasses through the same base type.
        m_dictionary = TRttiUtil::CreateAs<TDBDictionary>(QualifiedClassName(provider, "DBDictionary"),
                                                          "TDBDictionary");
        // The dictionary keeps only the raw pointer; m_connection owns the connection.
        m_dictionary->SetConnection(m_connection.get());
    }

    // Runs a statement on the fixture's connection, mostly DDL that creates tables before the
    // dictionary is asked about them.
    void Exec(const std::string& sql) { m_connection->ExecSQL(sql); }

    // Declared before the connection: it drops the schema after the connection is closed.
    std::unique_ptr<test::TTestDatabases> m_databases;
    std::unique_ptr<TUniConnection> m_connection;
    // Declared after the connection, so it is destroyed first and never outlives the connection it
    // points to.
    std::unique_ptr<TDBDictionary> m_dictionary;
    // Name of this test's schema (PostgreSQL) or database (MySQL); every table a test creates is
    // qualified with it.
    std::string m_schema;
};

class PostgresDictionary : public DictionaryFixture {
protected:
    void SetUp() override
    {
        // Checked before Open, which connects to the server.
        CORVANTIS_REQUIRE_SERVERS();
        Open("PostgreSQL");
    }
};

class MysqlDictionary : public DictionaryFixture {
protected:
    void SetUp() override
    {
        CORVANTIS_REQUIRE_SERVERS();
        Open("MySQL");
    }
};

// PostgreSQL type texts as this dictionary reports them: unsized numeric and varchar keep empty
// parentheses, char(3) loses its length, an int[] column reads as "array", and serial reads as
// integer with a sequence default.
TEST_F(PostgresDictionary, TypeTextsNullabilityAndDefaults)
{
    Exec("create table " + m_schema +
         ".types (id serial primary key, n numeric, n2 numeric(10,2), v varchar, v50 varchar(50) not null, "
         "c char(3), t text default 'x', dp double precision, arr int[], ts timestamp)");
    // Table info lists are ordered by column position, not by name.
    const auto info = m_dictionary->GetTableInfo(m_schema, "types");
    EXPECT_EQ(info->SchemaName, m_schema);
    EXPECT_EQ(info->TableName, "types");
    EXPECT_THAT(info->FieldNames, ElementsAre("id", "n", "n2", "v", "v50", "c", "t", "dp", "arr", "ts"));
    const TEntries types = {{"id", "integer"},
                            {"n", "numeric(,)"},
                            {"n2", "numeric(10,2)"},
                            {"v", "character varying()"},
                            {"v50", "character varying(50)"},
                            {"c", "character"},
                            {"t", "text"},
                            {"dp", "double precision"},
                            {"arr", "array"},
                            {"ts", "timestamp without time zone"}};
    EXPECT_EQ(Entries(info->FieldTypes), types);
    EXPECT_EQ(Entries(m_dictionary->GetFieldTypes(m_schema, "types")), types);
    // Flags are texts: "-1" for true and "0" for false.
    EXPECT_EQ(info->FieldNotNull.Value("id"), "-1");
    EXPECT_EQ(info->FieldNotNull.Value("v50"), "-1");
    EXPECT_EQ(info->FieldNotNull.Value("n"), "0");
    EXPECT_EQ(info->DefaultValues.Value("t"), "'x'::text");
    // A column without a default still has an entry, with an empty value.
    EXPECT_EQ(info->DefaultValues.Value("n"), "");
    // The serial column's default names its sequence, qualified by the test schema, yet
    // AutoIncrements stays empty on this server.
    EXPECT_EQ(info->DefaultValues.Value("id"), "nextval('" + m_schema + ".types_id_seq'::regclass)");
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"id", "-1"}}));
    EXPECT_TRUE(info->AutoIncrements.Empty());
    // One "No" entry per column, and no index entry for the primary-key index.
    EXPECT_EQ(info->IndexKinds.Count(), 10u);
    EXPECT_EQ(info->IndexKinds.Value("n"), "No");
    EXPECT_TRUE(info->IndexColumns.Empty());
    EXPECT_THAT(info->IndexNames(), IsEmpty());
}

// Primary keys follow key order rather than column order, and index columns are listed in index
// order joined by commas.
TEST_F(PostgresDictionary, KeysAndIndexes)
{
    // The key is declared as (b, a), so the expected PrimaryKeys entries are b then a.
    Exec("create table " + m_schema +
         ".keys (a int, b int, c int, d int, e int, primary key (b, a), constraint uq_c unique (c))");
    Exec("create unique index uq_ed on " + m_schema + ".keys (e, d)");
    Exec("create index ix_e on " + m_schema + ".keys (e)");
    const auto info = m_dictionary->GetTableInfo(m_schema, "keys");
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"b", "-1"}, {"a", "-1"}}));
    // The primary-key index is absent. The unique constraint uq_c shows up as an index beside the
    // two created ones, and entries are ordered by index name.
    EXPECT_EQ(Entries(info->IndexColumns), (TEntries{{"ix_e", "e"}, {"uq_c", "c"}, {"uq_ed", "e,d"}}));
    EXPECT_THAT(info->IndexNames(), ElementsAre("ix_e", "uq_c", "uq_ed"));
    EXPECT_EQ(info->IndexKinds.Value("ix_e"), "NON_UNIQUE");
    EXPECT_EQ(info->IndexKinds.Value("uq_c"), "UNIQUE");
    EXPECT_EQ(info->IndexKinds.Value("uq_ed"), "UNIQUE");
    // IndexColumns is keyed by index name, so a column name is not a key in it.
    EXPECT_FALSE(info->IndexColumns.Contains("a"));
    // One-column unique indexes only; the two-column key and index do not count.
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "keys"), ElementsAre("c"));

    Exec("create table " + m_schema + ".single (id int primary key, code text unique)");
    // In table single, both the one-column primary key and the one-column unique column count,
    // with the primary key first.
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "single"), ElementsAre("id", "code"));
}

// Names with upper case, blanks and embedded double quotes must survive the trip through the
// catalog and back into quoted SQL.
TEST_F(PostgresDictionary, NamesWithUpperCaseBlanksAndQuotes)
{
    const std::string table = "Odd \"Name\" T";
    // Inside a quoted PostgreSQL identifier a double quote is written twice, so the table's real
    // name is the value of table above.
    Exec("create table " + m_schema + ".\"Odd \"\"Name\"\" T\" (\"My Col\" int primary key, \"it\"\"s\" varchar(5))");
    Exec("create unique index \"Uq \"\"x\"\"\" on " + m_schema + ".\"Odd \"\"Name\"\" T\" (\"it\"\"s\")");

    // Lower-case names are left bare, while a name with upper case is quoted so PostgreSQL does
    // not fold it.
    EXPECT_EQ(m_dictionary->NormalizeName("orders"), "orders");
    EXPECT_EQ(m_dictionary->NormalizeName("Orders"), "\"Orders\"");
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), ElementsAre(table));
    EXPECT_THAT(m_dictionary->GetFieldNames(m_schema, table), ElementsAre("My Col", "it\"s"));

    const auto info = m_dictionary->GetTableInfo(m_schema, table);
    EXPECT_THAT(info->FieldNames, ElementsAre("My Col", "it\"s"));
    EXPECT_EQ(info->FieldTypes.Value("it\"s"), "character varying(5)");
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"My Col", "-1"}}));
    // The index name is given unquoted here, with its inner quotes written once.
    EXPECT_EQ(info->IndexColumns.Value("Uq \"x\""), "it\"s");
    EXPECT_EQ(Entries(m_dictionary->GetFieldTypes(m_schema, table)),
              (TEntries{{"My Col", "integer"}, {"it\"s", "character varying(5)"}}));
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, table), ElementsAre("My Col", "it\"s"));

    // A name that tries to end the literal is only a name.
    const auto injected = m_dictionary->GetTableInfo(m_schema, "x' or '1'='1");
    EXPECT_THAT(injected->FieldNames, IsEmpty());

    // The drop statement quotes the odd name itself; the following empty table list shows the drop
    // reached the right table.
    m_connection->ExecSQL(m_dictionary->GetDropTableSql(m_schema, table));
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), IsEmpty());
}

// Schema and view listing, plus statements built without touching table data.
TEST_F(PostgresDictionary, SchemasViewsAndFixedStatements)
{
    Exec("create table " + m_schema + ".t (id int)");
    Exec("create view " + m_schema + ".v as select id from " + m_schema + ".t");
    EXPECT_THAT(m_dictionary->GetSchemaNames(), Contains(m_schema));
    // PostgreSQL's default schema is "public", whatever the test schema is.
    EXPECT_EQ(m_dictionary->GetDefaultSchema(), "public");
    // A reference dynamic_cast throws std::bad_cast if the fixture's dictionary is not the
    // PostgreSQL class, which fails the test.
    const auto& postgres = dynamic_cast<const TPostgresDBDictionary&>(*m_dictionary);
    EXPECT_THAT(postgres.GetDatabaseNames(), Contains(test::PostgresServer()->database));
    // The view v is listed only by GetViewNames, not among the tables.
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), ElementsAre("t"));
    EXPECT_THAT(m_dictionary->GetViewNames(m_schema), ElementsAre("v"));
    EXPECT_EQ(m_dictionary->GetDropTableSql("public", "t"), "drop table \"public\".\"t\"");
    EXPECT_EQ(m_dictionary->GetCountSql(m_schema, "t"), "select count(1) from \"" + m_schema + "\".\"t\"");
    // An empty schema drops both the qualifier and the dot.
    EXPECT_EQ(m_dictionary->GetSelectAllSql("", "t"), "select * from \"t\"");
    EXPECT_EQ(m_dictionary->GetProviderName(), "PostgreSQL");
    EXPECT_TRUE(m_dictionary->IsServerDatabase());
    EXPECT_EQ(m_dictionary->GetDatabaseName(), test::PostgresServer()->database);
    const auto server = *test::PostgresServer();
    // The connection text joins the parts as user@host:port:database.
    EXPECT_EQ(m_dictionary->GetConnectionText(),
              server.user + "@" + server.host + ":" + std::to_string(server.port) + ":" + server.database);

    // A missing table gives empty lists, not an error.
    const auto missing = m_dictionary->GetTableInfo(m_schema, "missing");
    EXPECT_THAT(missing->FieldNames, IsEmpty());
    EXPECT_TRUE(m_dictionary->GetFieldTypes(m_schema, "missing").Empty());
    EXPECT_THAT(m_dictionary->GetFieldNames(m_schema, "missing"), IsEmpty());
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "missing"), IsEmpty());
}

// MySQL gives two type texts per column. GetTableInfo gives a short form without display width or
// unsigned. GetFieldTypes gives the full column type from the server.
TEST_F(MysqlDictionary, TypeTextsAutoIncrementAndDefaults)
{
    Exec("create table " + m_schema +
         ".types (id int auto_increment primary key, u int unsigned not null, d decimal(10,2), "
         "v varchar(50) default 'x', c char(3), e enum('a','b'), vb varbinary(8), t text, dt datetime)");
    const auto info = m_dictionary->GetTableInfo(m_schema, "types");
    EXPECT_THAT(info->FieldNames, ElementsAre("id", "u", "d", "v", "c", "e", "vb", "t", "dt"));
    // Short forms use int for both int and int unsigned, and an enum appears as enum(1) rather
    // than its member list.
    EXPECT_EQ(Entries(info->FieldTypes), (TEntries{{"id", "int"},
                                                   {"u", "int"},
                                                   {"d", "decimal(10,2)"},
                                                   {"v", "varchar(50)"},
                                                   {"c", "char(3)"},
                                                   {"e", "enum(1)"},
                                                   {"vb", "varbinary(8)"},
                                                   {"t", "text"},
                                                   {"dt", "datetime"}}));
    // Full forms keep the width, unsigned and the enum members as the server lists them.
    EXPECT_EQ(Entries(m_dictionary->GetFieldTypes(m_schema, "types")),
              (TEntries{{"id", "int(11)"},
                        {"u", "int(10) unsigned"},
                        {"d", "decimal(10,2)"},
                        {"v", "varchar(50)"},
                        {"c", "char(3)"},
                        {"e", "enum('a','b')"},
                        {"vb", "varbinary(8)"},
                        {"t", "text"},
                        {"dt", "datetime"}}));
    // Unlike PostgreSQL, MySQL reports auto-increment: there is one entry for each of the nine
    // columns, and "-1" only for id.
    EXPECT_EQ(info->AutoIncrements.Value("id"), "-1");
    EXPECT_EQ(info->AutoIncrements.Count(), 9u);
    EXPECT_EQ(info->AutoIncrements.Value("u"), "0");
    EXPECT_EQ(info->FieldNotNull.Value("u"), "-1");
    EXPECT_EQ(info->FieldNotNull.Value("d"), "0");
    EXPECT_EQ(info->DefaultValues.Value("v"), "'x'");
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"id", "-1"}}));
    // With only a primary key, both index lists are empty here, whereas the PostgreSQL dictionary
    // adds one "No" entry per column.
    EXPECT_TRUE(info->IndexColumns.Empty());
    EXPECT_TRUE(info->IndexKinds.Empty());
}

// Same key layout as the PostgreSQL test, declared inline. The expected lists match, and
// IndexKinds holds only the three named indexes.
TEST_F(MysqlDictionary, KeysAndIndexes)
{
    Exec("create table " + m_schema +
         ".keys (a int, b int, c int, d int, e int, primary key (b, a), unique key uq_c (c), "
         "unique key uq_ed (e, d), key ix_e (e))");
    const auto info = m_dictionary->GetTableInfo(m_schema, "keys");
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"b", "-1"}, {"a", "-1"}}));
    EXPECT_EQ(Entries(info->IndexColumns), (TEntries{{"ix_e", "e"}, {"uq_c", "c"}, {"uq_ed", "e,d"}}));
    EXPECT_EQ(Entries(info->IndexKinds),
              (TEntries{{"ix_e", "NON_UNIQUE"}, {"uq_c", "UNIQUE"}, {"uq_ed", "UNIQUE"}}));
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "keys"), ElementsAre("c"));
    // On MySQL too, asking for unique columns of a missing table answers with an empty list.
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "missing"), IsEmpty());
}

// MySQL quotes with backticks and doubles a backtick inside a name; a single quote inside a
// backticked name needs no escaping.
TEST_F(MysqlDictionary, NamesWithUpperCaseBlanksAndQuotes)
{
    const std::string table = "Odd `Name` T";
    Exec("create table " + m_schema + ".`Odd ``Name`` T` (`My Col` int primary key, `it's` varchar(5), "
                                      "unique key `Uq ``x``` (`it's`))");
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), ElementsAre(table));
    EXPECT_THAT(m_dictionary->GetFieldNames(m_schema, table), ElementsAre("My Col", "it's"));
    const auto info = m_dictionary->GetTableInfo(m_schema, table);
    EXPECT_THAT(info->FieldNames, ElementsAre("My Col", "it's"));
    EXPECT_EQ(Entries(info->PrimaryKeys), (TEntries{{"My Col", "-1"}}));
    EXPECT_EQ(info->IndexColumns.Value("Uq `x`"), "it's");
    EXPECT_EQ(Entries(m_dictionary->GetFieldTypes(m_schema, table)),
              (TEntries{{"My Col", "int(11)"}, {"it's", "varchar(5)"}}));
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, table), ElementsAre("My Col", "it's"));

    // Same lookup on MySQL, where a single quote is harmless inside a backticked name but ends a
    // string literal.
    const auto injected = m_dictionary->GetTableInfo(m_schema, "x' or '1'='1");
    EXPECT_THAT(injected->FieldNames, IsEmpty());

    m_connection->ExecSQL(m_dictionary->GetDropTableSql(m_schema, table));
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), IsEmpty());
}

TEST_F(MysqlDictionary, SchemasViewsAndFixedStatements)
{
    Exec("create table " + m_schema + ".t (id int)");
    Exec("create view " + m_schema + ".v as select id from " + m_schema + ".t");
    EXPECT_THAT(m_dictionary->GetSchemaNames(), Contains(m_schema));
    // MySQL's default schema is the database named in the server settings, not the per-test
    // database.
    EXPECT_EQ(m_dictionary->GetDefaultSchema(), test::MysqlServer()->database);
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), ElementsAre("t"));
    EXPECT_THAT(m_dictionary->GetViewNames(m_schema), ElementsAre("v"));
    EXPECT_THAT(m_dictionary->GetTableNames(m_schema), Not(Contains("v")));
    // Backtick quoting; an empty schema leaves only the table name.
    EXPECT_EQ(m_dictionary->GetDropTableSql("", "t"), "drop table `t`");
    EXPECT_EQ(m_dictionary->GetProviderName(), "MySQL");
    EXPECT_TRUE(m_dictionary->CanUseRecordCount("select * from t"));
    // A nested select makes the record count unusable for the whole statement.
    EXPECT_FALSE(m_dictionary->CanUseRecordCount("select * from (select 1) a"));
    EXPECT_TRUE(m_dictionary->GetTableInfo(m_schema, "missing")->FieldNames.empty());
}

// The generic reader answers through the data-access layer's metadata questions.
TEST_F(PostgresDictionary, GenericMetadataReading)
{
    Exec("create table " + m_schema + ".g (id int primary key, n numeric, v varchar(10) not null default 'a')");
    // The qualified call bypasses virtual dispatch and runs the TDBDictionary implementation
    // against the PostgreSQL connection.
    const auto info = m_dictionary->TDBDictionary::GetTableInfo(m_schema, "g");
    EXPECT_THAT(info->FieldNames, ElementsAre("id", "n", "v"));
    // The generic path drops the varchar length. It lists the primary-key index g_pkey as UNIQUE
    // after one "No" entry per column, while PrimaryKeys stays empty.
    EXPECT_EQ(Entries(info->FieldTypes),
              (TEntries{{"id", "integer"}, {"n", "numeric(,)"}, {"v", "character varying"}}));
    EXPECT_EQ(Entries(m_dictionary->TDBDictionary::GetFieldTypes(m_schema, "g")), Entries(info->FieldTypes));
    EXPECT_EQ(Entries(info->FieldNotNull), (TEntries{{"id", "-1"}, {"n", "0"}, {"v", "-1"}}));
    EXPECT_EQ(info->DefaultValues.Value("v"), "'a'::character varying");
    EXPECT_EQ(Entries(info->IndexKinds), (TEntries{{"id", "No"}, {"n", "No"}, {"v", "No"}, {"g_pkey", "UNIQUE"}}));
    EXPECT_EQ(Entries(info->IndexColumns), (TEntries{{"g_pkey", "id"}}));
    EXPECT_TRUE(info->PrimaryKeys.Empty());
}

TEST_F(MysqlDictionary, GenericMetadataReading)
{
    Exec("create table " + m_schema +
         ".g (id int primary key, d decimal(10,2) not null, v varchar(50), c char(3), uq int, "
         "unique key uq_x (uq), key ix_vc (v, c))");
    // On MySQL the generic path shows the primary index as "PRIMARY" and sorts index names. The
    // two-column ix_vc is listed with its columns joined in index order.
    const auto info = m_dictionary->TDBDictionary::GetTableInfo(m_schema, "g");
    EXPECT_THAT(info->FieldNames, ElementsAre("id", "d", "v", "c", "uq"));
    const TEntries types = {{"id", "int"}, {"d", "decimal(10,2)"}, {"v", "varchar(50)"}, {"c", "char(3)"}, {"uq", "int"}};
    EXPECT_EQ(Entries(info->FieldTypes), types);
    EXPECT_EQ(Entries(m_dictionary->TDBDictionary::GetFieldTypes(m_schema, "g")), types);
    EXPECT_EQ(info->FieldNotNull.Value("d"), "-1");
    EXPECT_EQ(info->FieldNotNull.Value("v"), "0");
    EXPECT_THAT(info->IndexNames(), ElementsAre("PRIMARY", "ix_vc", "uq_x"));
    EXPECT_EQ(info->IndexKinds.Value("ix_vc"), "NON_UNIQUE");
    EXPECT_EQ(info->IndexKinds.Value("uq_x"), "UNIQUE");
    EXPECT_EQ(info->IndexColumns.Value("ix_vc"), "v,c");
    // This call is not qualified, so the MySQL override answers with the primary key id and the
    // one-column unique uq.
    EXPECT_THAT(m_dictionary->GetUniqueKeyColumns(m_schema, "g"), ElementsAre("id", "uq"));
}

// Literals escaped through the connection read back as the original text on both servers.
TEST(DBHelperEscaping, EscapeStringWithAConnectionRoundTrips)
{
    CORVANTIS_REQUIRE_SERVERS();
    // The text mixes single quotes, double quotes and backslashes, which the two servers escape
    // differently.
    const std::string text = "O'Brien\\x \"q\" \\' end";
    // Each pass builds its own connection and helper; provider is a std::string copied from the C
    // string on each pass.
    for (const std::string provider : {"PostgreSQL", "MySQL"}) {
        SCOPED_TRACE(provider);
        const auto server = provider == "PostgreSQL" ? *test::PostgresServer() : *test::MysqlServer();
        const auto connection = Connect(provider, server);
        const auto helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(provider, "DBHelper"), "TDBHelper");
        TUniQuery query(connection.get());
        // The escaped text goes between single quotes. Reading the literal back equal to text
        // shows the escape matched the connected server's rules.
        query.SetSQL("select '" + helper->EscapeStringWith(connection.get(), text) + "'");
        query.Open();
        EXPECT_EQ(query.AsString(0), text);
    }
}

}  // namespace
}  // namespace corvantis
