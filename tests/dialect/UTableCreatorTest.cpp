// Statements and names of the MySQL and PostgreSQL table creators.
#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "dialect/UMysqlTableCreator.h"
#include "dialect/UPostgresTableCreator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// One column of a test table, filled by aggregate order: name, type, default text, then the
// primary-key, auto-increment and not-null flags, all false unless given. For example {"a", "int",
// "", false, false, true} sets only not-null.
struct Column {
    std::string name;
    std::string type;
    std::string defaultValue;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool notNull = false;
};

// Builds the table description the creators read. Each column's name is appended to FieldNames in
// the given order, and its type, default, not-null and auto-increment entries are stored under
// that name. Only key columns get a PrimaryKeys entry.
TTableInfo Table(const std::string& name, std::initializer_list<Column> columns)
{
    TTableInfo info;
    info.TableName = name;
    for (const auto& c : columns) {
        info.FieldNames.push_back(c.name);
        info.FieldTypes.SetValue(c.name, c.type);
        info.DefaultValues.SetValue(c.name, c.defaultValue);
        // The description holds flags as name=value text, so the bools go through BoolEntryText
        // rather than being stored as bool.
        info.FieldNotNull.SetValue(c.name, BoolEntryText(c.notNull));
        info.AutoIncrements.SetValue(c.name, BoolEntryText(c.autoIncrement));
        if (c.primaryKey)
            info.PrimaryKeys.SetValue(c.name, kTrueText);
    }
    return info;
}

// Records an index under its own name: the columns as one comma-joined text such as "b,c", and the
// kind in IndexKinds.
void AddIndex(TTableInfo& info, const std::string& name, const std::string& columns, const char* kind)
{
    info.IndexColumns.SetValue(name, columns);
    info.IndexKinds.SetValue(name, kind);
}

// SetUp and TearDown both reset the application config. Otherwise the default field type set in
// ListsAndConfiguredDefaultType would leak into later tests.
class TableCreatorTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppConfig({}); }
    void TearDown() override { SetAppConfig({}); }

    // The creator keeps a pointer to the caller's description, so info must outlive the build.
    // Build can also write back into it, which the not-null test reads afterwards. GetSqlText ends
    // with "\r\n" after the charset line, while CreateTableSql stops before it.
    std::string BuildMysql(TTableInfo& info)
    {
        m_mysql.SetTableInfo(&info);
        m_mysql.Build();
        return m_mysql.GetSqlText();
    }

    // One creator per dialect serves the whole test and is rebuilt for each description, as in the
    // defaults loop.
    TMysqlTableCreator m_mysql;
    TPostgresTableCreator m_postgres;
};

TEST_F(TableCreatorTest, WritesColumnsKeyAndOptionsForMysql)
{
    // id is both key and auto-increment, so its line gets "not null" and AUTO_INCREMENT and a
    // pk_<table> constraint follows the columns. The spacing in the expected text, a double space
    // and a space before the comma, is what the creator emits.
    TTableInfo info = Table("t", {{"id", "int", "", true, true}, {"name", "varchar(50)", "x"}});
    EXPECT_EQ(BuildMysql(info),
              "create table `t` (\r\n"
              "`id` int not null  AUTO_INCREMENT,\r\n"
              "`name` varchar(50) DEFAULT 'x' ,\r\n"
              "CONSTRAINT `pk_t` PRIMARY KEY(`id`)\r\n"
              ") default charset utf8mb4\r\n");
}

TEST_F(TableCreatorTest, TableWithoutKeyEndsWithoutComma)
{
    // With no primary key the last column line ends without a comma. The schema name is written
    // before the table name, and a name with a space is still only backtick-quoted. nvarchar(20)
    // becomes varchar(20), and the empty type of b falls back to the default varchar(255).
    TTableInfo info = Table("my table", {{"a", "nvarchar(20)", ""}, {"b", "", ""}});
    info.SchemaName = "shop";
    EXPECT_EQ(BuildMysql(info),
              "create table `shop`.`my table` (\r\n"
              "`a` varchar(20),\r\n"
              "`b` varchar(255)\r\n"
              ") default charset utf8mb4\r\n");
}

TEST_F(TableCreatorTest, WritesDefaultsAsLiteralsOrItsOwnClockExpressions)
{
    // Each case gives the column type, the raw default and the exact clause expected after the
    // type text; an empty clause means no DEFAULT at all.
    struct DefaultCase {
        const char* type;
        const char* value;
        const char* clause;
    };
    // Text defaults are quoted, with quotes and backslashes escaped by a backslash, so a default
    // cannot end the statement. A number is left bare only when the column is numeric and the text
    // is a plain number; "5; drop table t" is quoted. NULL, CURRENT_TIMESTAMP and B'101' stay as
    // written. now() becomes CURRENT_TIMESTAMP(6) on datetime(6), NOW() on date and nothing on
    // int.
    static constexpr DefaultCase kCases[] = {
        {"varchar(20)", "O'Brien\\x", " DEFAULT 'O\\'Brien\\\\x' "},
        {"varchar(20)", "0123", " DEFAULT '0123' "},
        {"varchar(20)", "x'); drop table t; --", " DEFAULT 'x\\'); drop table t; --' "},
        {"int", "5", " DEFAULT 5 "},
        {"int", "5; drop table t", " DEFAULT '5; drop table t' "},
        {"numeric(12,2)", "-1.50", " DEFAULT -1.50 "},
        {"boolean", "false", " DEFAULT false "},
        {"boolean", "0", " DEFAULT 0 "},
        {"bit(3)", "B'101'", " DEFAULT B'101' "},
        {"varchar(5)", "NULL", " DEFAULT NULL "},
        {"timestamp", "CURRENT_TIMESTAMP", " DEFAULT CURRENT_TIMESTAMP "},
        {"timestamp", "2020-01-01 00:00:00", " DEFAULT '2020-01-01 00:00:00' "},
        {"datetime(6)", "now()", " DEFAULT CURRENT_TIMESTAMP(6) "},
        {"datetime", "CURRENT_TIMESTAMP", " DEFAULT CURRENT_TIMESTAMP "},
        {"date", "2020-01-31", " DEFAULT '2020-01-31' "},
        {"date", "now()", " DEFAULT NOW() "},
        {"int", "now()", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        TTableInfo info = Table("t", {{"c", c.type, c.value}});
        // The type part of the line comes from GetFieldTypeText, so only the default clause is
        // checked here, not the type mapping.
        EXPECT_EQ(BuildMysql(info), "create table `t` (\r\n`c` " + m_mysql.GetFieldTypeText(c.type) + c.clause +
                                        "\r\n) default charset utf8mb4\r\n");
    }
}

TEST_F(TableCreatorTest, NotNullComesFromSourceAndKeyButNotFromUniqueIndexes)
{
    // id is the key; a's not-null comes from its source flag. code and the b,c pair only take part
    // in unique indexes.
    TTableInfo info = Table("t", {{"id", "int", "", true}, {"code", "varchar(5)", ""}, {"a", "int", "", false, false, true},
                                  {"b", "int", ""}, {"c", "int", ""}});
    AddIndex(info, "ux_code", "code", kUniqueIndex);
    AddIndex(info, "ux_bc", "b,c", kUniqueIndex);
    // An IndexKinds entry under a column's own name, as the mapper's source tables carry. It
    // yields no statement of its own.
    info.IndexKinds.SetValue("b", kNoIndex);
    // Only the side effect on info is read here: after the build, not-null holds for the key
    // column and the source-flagged column, and not for columns that are only in unique indexes.
    BuildMysql(info);
    EXPECT_EQ(info.FieldNotNull.Value("id"), kTrueText);
    EXPECT_EQ(info.FieldNotNull.Value("code"), kFalseText);
    EXPECT_EQ(info.FieldNotNull.Value("a"), kTrueText);
    EXPECT_EQ(info.FieldNotNull.Value("b"), kFalseText);
    EXPECT_EQ(m_mysql.IndexSqls(), (std::vector<std::string>{"create unique index `ux_code` on `t` (`code`)",
                                                             "create unique index `ux_bc` on `t` (`b`,`c`)"}));
}

TEST_F(TableCreatorTest, IndexStatements)
{
    // The unique index over id,name yields no statement in either dialect.
    TTableInfo info = Table("t", {{"id", "int", "", true}, {"name", "varchar(20)", ""}, {"note", "longtext", ""}});
    AddIndex(info, "ix_name", "name", kNonUniqueIndex);
    AddIndex(info, "ix_id_name", "id,name", kUniqueIndex);
    AddIndex(info, "ix_name_note", "name,note", kNonUniqueIndex);
    // IX_NAME differs from ix_name only in case, so it is renamed within the name length: IX_N_0
    // for MySQL, IX_NAM_0 for PostgreSQL.
    AddIndex(info, "IX_NAME", "note", kNonUniqueIndex);
    BuildMysql(info);
    // The longtext column is indexed on a 191-character prefix; at 4 bytes a character that is the
    // 764 bytes named below. PostgreSQL needs no prefix.
    EXPECT_EQ(m_mysql.IndexSqls(),
              (std::vector<std::string>{"create index `ix_name` on `t` (`name`)",
                                        "create index `ix_name_note` on `t` (`name`,`note`(191))",
                                        "create index `IX_N_0` on `t` (`note`(191))"}));

    m_postgres.SetTableInfo(&info);
    m_postgres.Build();
    // PostgreSQL index names get the table name appended, here "_t", since index names there share
    // one namespace per schema.
    EXPECT_EQ(m_postgres.IndexSqls(),
              (std::vector<std::string>{"create index \"ix_name_t\" on \"t\" (\"name\")",
                                        "create index \"ix_name_note_t\" on \"t\" (\"name\",\"note\")",
                                        "create index \"IX_NAM_0\" on \"t\" (\"note\")"}));
}

// Unique keys are built whole: plainly, on a hash where the server can and the key holds a text
// column or is longer than 3072 bytes, else not at all. Plain indexes take a prefix of text columns.
TEST_F(TableCreatorTest, UniqueKeysAreNeverBuiltOnAPrefix)
{
    // name is varchar(20), at most 80 bytes. v is varchar(1000), 4000 bytes and over the 3072
    // limit. a to e are longtext.
    TTableInfo info = Table("t", {{"id", "int", "", true}, {"name", "varchar(20)", ""}, {"note", "longtext", ""},
                                  {"v", "varchar(1000)", ""}, {"a", "longtext", ""}, {"b", "longtext", ""},
                                  {"c", "longtext", ""}, {"d", "longtext", ""}, {"e", "longtext", ""}});
    AddIndex(info, "ux_name", "name", kUniqueIndex);
    AddIndex(info, "ux_name_note", "name,note", kUniqueIndex);
    AddIndex(info, "ux_v", "v", kUniqueIndex);
    AddIndex(info, "ix_name_note", "name,note", kNonUniqueIndex);
    // Five 764-byte prefixes make 3820 bytes, over 3072, so ix_wide is left out with either key
    // traits.
    AddIndex(info, "ix_wide", "a,b,c,d,e", kNonUniqueIndex);   // 5 prefixes of 764 bytes
    const std::vector<std::string> plain = {"create unique index `ux_name` on `t` (`name`)",
                                            "create index `ix_name_note` on `t` (`name`,`note`(191))"};
    // The traits pair is a collation and whether hash unique keys can be built. Without hash keys,
    // ux_name_note (text column) and ux_v (4000 bytes) are left out rather than built on a prefix.
    m_mysql.SetKeyTraits({"utf8mb4_nopad_bin", false});
    BuildMysql(info);
    EXPECT_EQ(m_mysql.IndexSqls(), plain);

    // A separate creator with hash keys allowed builds those two keys with "using hash". The
    // statements keep the order in which the indexes were added.
    TMysqlTableCreator mariadb;
    mariadb.SetKeyTraits({"utf8mb4_nopad_bin", true});
    mariadb.SetTableInfo(&info);
    mariadb.Build();
    EXPECT_EQ(mariadb.IndexSqls(), (std::vector<std::string>{plain[0],
                                                            "create unique index `ux_name_note` on `t` (`name`,`note`) using hash",
                                                            "create unique index `ux_v` on `t` (`v`) using hash", plain[1]}));
}

// Text columns of primary and unique keys compare byte for byte; the other columns keep the
// server's default collation.
TEST_F(TableCreatorTest, KeyTextColumnsGetTheBinaryCollation)
{
    // code is the primary key, name and note are in the unique key, and n is an int in that key.
    // free is in no key.
    TTableInfo info = Table("t", {{"code", "nvarchar(10)", "", true}, {"name", "varchar(20)", ""},
                                  {"note", "longtext", ""}, {"n", "int", ""}, {"free", "varchar(5)", ""}});
    AddIndex(info, "ux", "name,note,n", kUniqueIndex);
    m_mysql.SetKeyTraits({"utf8mb4_0900_bin", true});
    BuildMysql(info);
    // Only the text columns of a key get COLLATE, taken from the key traits; n and free keep the
    // default. nvarchar(10) becomes varchar(10), and the key column also gets not null.
    EXPECT_EQ(m_mysql.CreateTableSql(), "create table `t` (\r\n"
                                        "`code` varchar(10) COLLATE utf8mb4_0900_bin not null ,\r\n"
                                        "`name` varchar(20) COLLATE utf8mb4_0900_bin,\r\n"
                                        "`note` longtext COLLATE utf8mb4_0900_bin,\r\n"
                                        "`n` int,\r\n"
                                        "`free` varchar(5),\r\n"
                                        "CONSTRAINT `pk_t` PRIMARY KEY(`code`)\r\n"
                                        ") default charset utf8mb4");
}

TEST_F(TableCreatorTest, LongAndDuplicateColumnNames)
{
    // Both 65-character names cut to the same 64 characters. The second then becomes 62 a's plus
    // "_2" to stay at 64.
    const std::string prefix(64, 'a');
    TTableInfo info = Table("t", {{prefix + "x", "int", ""}, {prefix + "y", "int", ""}, {"Name", "int", ""},
                                  {"name", "varchar(9)", ""}});
    AddIndex(info, "ix", "name", kNonUniqueIndex);
    BuildMysql(info);
    EXPECT_EQ(m_mysql.FieldNameList(),
              (std::vector<std::string>{prefix, std::string(62, 'a') + "_2", "Name", "name_2"}));
    EXPECT_EQ(m_mysql.CreateTableSql(), "create table `t` (\r\n`" + prefix + "` int,\r\n`" + std::string(62, 'a') +
                                            "_2` int,\r\n`Name` int,\r\n`name_2` varchar(9)\r\n) default charset utf8mb4");
    // The index on "name" follows the rename and points at name_2.
    EXPECT_EQ(m_mysql.IndexSqls(), (std::vector<std::string>{"create index `ix` on `t` (`name_2`)"}));
}

TEST_F(TableCreatorTest, NormalizesAndValidatesNames)
{
    // Normalizing trims, lowers case and turns the other characters into underscores.
    EXPECT_EQ(m_mysql.NormalizeFieldName("  Order Date (US) "), "order_date_us");
    EXPECT_EQ(m_mysql.NormalizeTableName("[dbo].\"Sales-2024\"+x<br>y"), "dbo_sales_2024_x_y");
    EXPECT_EQ(m_postgres.NormalizeFieldName("Preis\xEF\xBC\x88" "EUR\xEF\xBC\x89"), "preis_eur_");
    // Normalized names are cut to the dialect's limit: 64 for MySQL, 63 for PostgreSQL.
    EXPECT_EQ(m_mysql.NormalizeFieldName(std::string(70, 'B')), std::string(64, 'b'));
    EXPECT_EQ(m_postgres.NormalizeFieldName(std::string(70, 'B')), std::string(63, 'b'));

    // Validation returns an empty text when the name passes, else the message. Length is checked
    // first: 65 '(' get the length message, not the character one.
    EXPECT_EQ(m_mysql.ValidateTableName("orders"), "");
    EXPECT_EQ(m_mysql.ValidateTableName(std::string(65, 'a')), "Table Name length can not > 64.");
    EXPECT_EQ(m_mysql.ValidateTableName(std::string(65, '(')), "Table Name length can not > 64.");
    EXPECT_EQ(m_mysql.ValidateFieldName("a-b(c) d"), "Field Name can not contain char \" ( )   -  \".");
    EXPECT_EQ(m_postgres.ValidateIndexName(std::string(64, 'i')), "Index Name length can not > 63.");
    EXPECT_EQ(m_postgres.ValidateIndexName("ix$1"), "Index Name can not contain char \" $  \".");
}

// The hyphen stays in the quoted table name but becomes an underscore in the constraint name
// pk_Order_Lines, which keeps its case.
TEST_F(TableCreatorTest, PostgresDefaultsAndKey)
{
    TTableInfo info = Table("Order-Lines", {{"id", "integer", "", true}, {"at", "timestamp", "now()"},
                                            {"note", "text", "it's"}, {"day", "date", "2020-01-31"}});
    m_postgres.SetTableInfo(&info);
    m_postgres.Build();
    // PostgreSQL keeps now() as written, doubles the single quote in 'it''s' and adds no charset
    // clause.
    EXPECT_EQ(m_postgres.CreateTableSql(), "create table \"Order-Lines\" (\r\n"
                                           "\"id\" integer not null ,\r\n"
                                           "\"at\" timestamp DEFAULT now() ,\r\n"
                                           "\"note\" text DEFAULT 'it''s' ,\r\n"
                                           "\"day\" date DEFAULT '2020-01-31' ,\r\n"
                                           "CONSTRAINT \"pk_Order_Lines\" PRIMARY KEY(\"id\")\r\n)");
}

TEST_F(TableCreatorTest, ListsAndConfiguredDefaultType)
{
    // The counts pin the type lists, so adding or removing a type means updating these numbers.
    EXPECT_EQ(m_mysql.DataTypes().size(), 32u);
    EXPECT_EQ(m_postgres.DataTypes().size(), 31u);
    EXPECT_EQ(m_mysql.NoKeyTypes().size(), 10u);
    EXPECT_EQ(m_postgres.NoKeyTypes(), (std::vector<std::string>{"text", "bytea", "bit varying(n)"}));
    EXPECT_EQ(m_mysql.DefaultFieldType(), "varchar(255)");
    EXPECT_TRUE(m_mysql.ShowsAutoIncrement());
    EXPECT_FALSE(m_postgres.ShowsAutoIncrement());

    // The configured default type is seen by a creator constructed after SetAppConfig. The
    // fixture's TearDown puts the empty config back.
    TAppConfig config;
    config.defaultFieldType = "varchar(100)";
    SetAppConfig(config);
    TMysqlTableCreator configured;
    EXPECT_EQ(configured.DefaultFieldType(), "varchar(100)");
}

TEST_F(TableCreatorTest, CreatedByNameAndRefusesToRunWithoutTableOrExecutor)
{
    // The creator is made from its unit-qualified class name and checked against the base type
    // name.
    auto creator = TRttiUtil::CreateAs<TTableCreator>("UMysqlTableCreator.TMysqlTableCreator", "TTableCreator");
    EXPECT_EQ(creator->ClassName(), "TMysqlTableCreator");
    // Build without a table description throws EConvertError, with the class name and step in the
    // message.
    EXPECT_THAT([&] { creator->Build(); },
                ThrowsMessage<EConvertError>(StrEq("TMysqlTableCreator.Build Error: no table information")));
    TTableInfo info = Table("t", {{"a", "int", ""}});
    creator->SetTableInfo(&info);
    // With a description but no executor, BuildAndExecute throws before running anything.
    EXPECT_THAT([&] { creator->BuildAndExecute(); },
                ThrowsMessage<EConvertError>(StrEq("TMysqlTableCreator.Execute Error: no executor")));
}

}  // namespace
}  // namespace corvantis
