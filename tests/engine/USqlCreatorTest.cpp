/*
 * Tests TSqlCreator, which turns a TTableStruct into statement texts, parameter names and SQL
 * literals for single values. The struct carries the target type, schema and table, import mode,
 * key, and per column its database type, field type, date layout and null-if text. Each test
 * builds the struct with MakeStruct and hands the creator a raw pointer through SetTableStruct;
 * the unique_ptr stays alive for as long as the creator is used. PrepareStatement runs before
 * parameter names, templates or literals are read, and running it again makes each column detect
 * its number notation anew. Quoting follows the target: backticks and backslash escapes for Mysql,
 * double quotes and doubled apostrophes for Postgres, with errors raised as EConvertError.
 */
#include "engine/USqlCreator.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "engine/UTableStruct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// One column as MakeStruct stores it; an empty dateFormat means the column gets no DateFormats
// entry at all.
struct TColumn {
    std::string name;
    std::string dbType;
    TFieldType type;
    std::string dateFormat;
};

// A destination table structure "s"."t" of the given type with the given columns.
std::unique_ptr<TTableStruct> MakeStruct(const std::string& dbType, const std::vector<TColumn>& columns,
                                         const std::string& mode = "Append", const std::string& key = "")
{
    auto table = std::make_unique<TTableStruct>();
    table->SetDBType(dbType);
    table->SchemaName = "s";
    table->TableName = "t";
    table->ImportMode = mode;
    table->KeyField = key;
    for (const TColumn& column : columns) {
        table->ColumnNames.push_back(column.name);
        // Every column is also selected, so every column is written and gets a parameter.
        table->SelectedColumnNames.push_back(column.name);
        table->ColumnDBTypes.SetValue(column.name, column.dbType);
        table->FieldTypes[column.name] = column.type;
        // Only a non-empty layout is stored, so a date column without one stays absent from
        // DateFormats.
        if (!column.dateFormat.empty())
            table->DateFormats.SetValue(column.name, column.dateFormat);
    }
    return table;
}

// One column each of integer, text, date and boolean; the layout on D is what makes the statements
// wrap its parameter in str_to_date.
const std::vector<TColumn> kMixed = {
    {"ID", "int", TFieldType::ftInteger, ""},
    {"NAME", "varchar(50)", TFieldType::ftWideString, ""},
    {"D", "date", TFieldType::ftDate, "%Y-%m-%d"},
    {"OK", "tinyint(1)", TFieldType::ftBoolean, ""},
};

TEST(SqlCreator, ParameterNamesAreUniqueAndCut)
{
    // The three "Order…" names all reduce to Order_Date, so each clash appends "_001" to the name
    // already taken. Names are held to 30 characters: "p_" plus 26 letters plus "_0" is 30, and
    // the clashing one keeps 24 letters to make room for "_001".
    auto table = MakeStruct("Mysql", {{"Order Date", "int", TFieldType::ftInteger, ""},
                                      {"Order-Date", "int", TFieldType::ftInteger, ""},
                                      {"Order.Date", "int", TFieldType::ftInteger, ""},
                                      {"a/b", "int", TFieldType::ftInteger, ""},
                                      {"abcdefghijklmnopqrstuvwxyz0123", "int", TFieldType::ftInteger, ""},
                                      {"abcdefghijklmnopqrstuvwxyz0124", "int", TFieldType::ftInteger, ""}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    const std::vector<std::string> expected = {"p_Order_Date_0",       "p_Order_Date_0_001",
                                               "p_Order_Date_0_001_001", "p_a_0",
                                               "p_abcdefghijklmnopqrstuvwxyz_0", "p_abcdefghijklmnopqrstuvwx_001"};
    for (int i = 0; i < creator.ColumnCount(); ++i)
        EXPECT_EQ(creator.ParameterName(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(SqlCreator, StatementTexts)
{
    const std::string crLf = "\r\n";
    // The key "id" is lower case while the column is "ID", and the update still filters on `ID`,
    // so the key is matched without regard to case.
    auto table = MakeStruct("Mysql", kMixed, "Update", "id");
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    const std::string date = "str_to_date(:p_D_0,'%Y-%m-%d')";
    EXPECT_EQ(creator.BuildInsert(), "insert into `s`.`t` (`ID`,`NAME`,`D`,`OK`) " + crLf +
                                         "  values (:p_ID_0,:p_NAME_0," + date + ",:p_OK_0) ");
    // Update sets only the non-key columns and puts the key into the where clause; the date keeps
    // its str_to_date wrapping here too.
    EXPECT_EQ(creator.BuildUpdate(), "update `s`.`t` set `NAME`=:p_NAME_0,`D`=" + date + ",`OK`=:p_OK_0" + crLf +
                                         "where `ID`=:p_ID_0 ");
    // Upsert on Mysql is an insert with ON DUPLICATE KEY UPDATE, which sets the same non-key
    // columns as Update.
    EXPECT_EQ(creator.BuildUpsert(), "INSERT INTO `s`.`t` (`ID`,`NAME`,`D`,`OK`)" + crLf + "VALUES (:p_ID_0,:p_NAME_0," +
                                         date + ",:p_OK_0)" + crLf +
                                         "ON DUPLICATE KEY UPDATE `NAME`=:p_NAME_0,`D`=" + date + ",`OK`=:p_OK_0");
    EXPECT_EQ(creator.BuildTruncate(), "truncate table `s`.`t`");
    EXPECT_EQ(creator.BuildDelete(), "delete from `s`.`t`");
    EXPECT_EQ(creator.BuildModeStatement(), creator.BuildUpdate());
    // This form leaves D as a bare parameter with no str_to_date around it.
    EXPECT_EQ(creator.BuildInsertWithParams(),
              "insert into `s`.`t` (`ID`,`NAME`,`D`,`OK`) " + crLf + "  values (:p_ID_0,:p_NAME_0,:p_D_0,:p_OK_0) ");

    // Postgres wraps a timestamp parameter in to_timestamp with the column layout.
    // BuildModeStatement is called here without PrepareStatement and still gives the insert of the
    // default Append mode.
    auto pg = MakeStruct("Postgres", {{"ID", "integer", TFieldType::ftInteger, ""},
                                      {"TS", "timestamp", TFieldType::ftDateTime, "YYYY-MM-DD HH24:MI:SS"}});
    TSqlCreator pgCreator;
    pgCreator.SetTableStruct(pg.get());
    EXPECT_EQ(pgCreator.BuildModeStatement(), "insert into \"s\".\"t\" (\"ID\",\"TS\") " + crLf +
                                                  "  values (:p_ID_0,to_timestamp(:p_TS_0,'YYYY-MM-DD HH24:MI:SS')) ");
}

TEST(SqlCreator, UpdateWithOnlyTheKeySendsNothing)
{
    // The only column is the key, so Update has nothing to set; the result is an empty text and an
    // empty template rather than an error.
    auto table = MakeStruct("Mysql", {{"ID", "int", TFieldType::ftInteger, ""}}, "Update", "ID");
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    EXPECT_EQ(creator.BuildModeStatement(), "");
    EXPECT_TRUE(creator.UpdateTemplate().Empty());
}

TEST(SqlCreator, KeyedModesNeedAKeyAmongTheColumns)
{
    struct TCase {
        std::string mode, key, message;
    };
    // A key of only spaces counts as no key at all. A key that names no written column gets its
    // own message, and the table name is quoted for the target in both messages.
    const TCase cases[] = {
        {"Update", "", "Import mode Update needs a key field, but no key field is set for `s`.`t`."},
        {"Upsert", "  ", "Import mode Upsert needs a key field, but no key field is set for `s`.`t`."},
        {"Update", "CODE",
         "Import mode Update needs a key field among the destination columns, but CODE is not a column written "
         "to `s`.`t`."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode + "/" + c.key);
        auto table = MakeStruct("Mysql", kMixed, c.mode, c.key);
        TSqlCreator creator;
        creator.SetTableStruct(table.get());
        EXPECT_THAT([&] { creator.BuildModeStatement(); }, ThrowsMessage<EConvertError>(StrEq(c.message)));
    }
}

TEST(SqlCreator, MultiRowPiecesSplitAtTheKnownBoundary)
{
    // Column names that contain the word values show that the head and the row piece are kept
    // apart at a fixed point, not by searching the text for that word.
    auto table = MakeStruct("Mysql", {{"values", "int", TFieldType::ftInteger, ""},
                                      {"x values y", "varchar(9)", TFieldType::ftWideString, ""}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    EXPECT_EQ(creator.InsertHead(), "insert into `s`.`t` (`values`,`x values y`) \r\n  values");
    TSqlStatementFill row(creator.InsertRowTemplate(), 2);
    creator.FillValue(row, 0, "1");
    creator.FillValue(row, 1, "values");
    // The integer goes in bare and the text quoted, even though the text is the word values
    // itself.
    EXPECT_EQ(row.Text(), " (1,'values') ");
}

// Literal of one value in a fresh builder (number notations are detected per column and run).
struct TLiteralCase {
    std::string dbType;
    TColumn column;
    std::string value;
    std::string expected;   // "!" + message for an error
};

const TColumn kNum{"N", "decimal(12,2)", TFieldType::ftBCD, ""};
const TColumn kFloat{"F", "double", TFieldType::ftFloat, ""};
const TColumn kText{"T", "varchar(50)", TFieldType::ftWideString, ""};
const TColumn kBool{"B", "tinyint(1)", TFieldType::ftBoolean, ""};
const TColumn kPgBool{"B", "boolean", TFieldType::ftBoolean, ""};
const TColumn kDate{"D", "date", TFieldType::ftDate, "%Y-%m-%d"};
const TColumn kBlob{"X", "blob", TFieldType::ftBlob, ""};
// The same value that is too wide for decimal(12,2) fits into decimal(24,2), which isolates the
// precision check.
const TColumn kWideNum{"W", "decimal(24,2)", TFieldType::ftBCD, ""};
const TColumn kInt{"I", "int", TFieldType::ftInteger, ""};
const TColumn kBits{"BITS", "bit(8)", TFieldType::ftLargeint, ""};

// A decimal value is never rounded. "0.125" has three fractional digits where two fit, and
// "1.5e-2" is 0.015, also three; "-0.1200" and "12.000" pass, so trailing zeros are not counted.
// "(12)" gives 12, not -12. An 8-character binary string becomes a b'' literal, while "5" stays a
// number. For a file source, the text "null" and "(null)" become null. The blob bytes 00, 01,
// apostrophe 27 and 41 come out as X'00012741' on Mysql, and Postgres writes bytea as '\x…' hex.
const TLiteralCase kLiteralCases[] = {
    {"Mysql", kNum, "12.5", "12.5"},
    {"Mysql", kNum, "(12)", "12"},
    {"Mysql", kNum, " -1.5e3 ", "-1.5e3"},
    {"Mysql", kNum, "1,234", "1234"},
    {"Mysql", kNum, "N/A", "null"},
    {"Mysql", kNum, "--", "null"},
    {"Mysql", kNum, "", "null"},
    {"Mysql", kWideNum, "12345678901234567890.12", "12345678901234567890.12"},
    {"Mysql", kNum, "12345678901234567890.12",
     "!'12345678901234567890.12' has more digits than a decimal(12,2) column holds; it is not rounded"},
    {"Mysql", kNum, "0.125", "!'0.125' has more digits than a decimal(12,2) column holds; it is not rounded"},
    {"Mysql", kNum, "-0.1200", "-0.1200"},
    {"Mysql", kNum, "1.5e-2", "!'1.5e-2' has more digits than a decimal(12,2) column holds; it is not rounded"},
    {"Mysql", kInt, "1.5", "!'1.5' has more digits than a int column holds; it is not rounded"},
    {"Mysql", kInt, "12.000", "12.000"},
    {"Mysql", kBits, "00000001", "b'00000001'"},
    {"Mysql", kBits, "10000000", "b'10000000'"},
    {"Mysql", kBits, "5", "5"},
    {"Mysql", kNum, "12; drop table t", "!'12; drop table t' is not a number"},
    {"Mysql", kFloat, "nan", "!'nan' is not a number"},
    {"Mysql", kFloat, "Infinity", "!'Infinity' is not a number"},
    {"Mysql", kText, "O'Brien", "'O\\'Brien'"},
    {"Postgres", kText, "O'Brien", "'O''Brien'"},
    {"Mysql", kText, "a'&b", "'a\\'&b'"},
    {"Mysql", kText, "", "''"},
    {"Mysql", kText, "null", "null"},
    {"Mysql", kText, "(null)", "null"},
    {"Mysql", kBool, "true", "1"},
    {"Mysql", kBool, "False", "0"},
    {"Mysql", kBool, "", "null"},
    {"Postgres", kPgBool, "True", "True"},
    {"Postgres", kPgBool, "0", "False"},
    {"Mysql", kBool, "maybe", "0"},
    {"Mysql", kDate, "2020-01-02", "str_to_date('2020-01-02','%Y-%m-%d')"},
    {"Mysql", kDate, "0000-00-00 00:00:00.0", "null"},
    {"Mysql", kDate, "null", "null"},
    {"Mysql", kDate, "1900-01-01", "str_to_date('1900-01-01','%Y-%m-%d')"},
    {"Mysql", kDate, "1899-12-31", "str_to_date('1899-12-31','%Y-%m-%d')"},
    {"Mysql", kDate, "infinity", "!Date value 'infinity' cannot be stored: MySQL has no infinite dates"},
    {"Mysql", kDate, "0044-03-15 BC", "!Date value '0044-03-15 BC' cannot be stored: MySQL holds no dates before the year 1"},
    {"Mysql", kDate, "10000-01-01", "!Date value '10000-01-01' cannot be stored: MySQL holds the years 1 to 9999 only"},
    {"Mysql", kBlob, std::string("\0\x01'A", 4), "X'00012741'"},
    {"Postgres", kBlob, "AB", "'\\x4142'"},
};

TEST(SqlCreator, LiteralsOfSingleValues)
{
    for (const TLiteralCase& c : kLiteralCases) {
        SCOPED_TRACE(c.dbType + " " + c.column.name + " [" + c.value + "]");
        // A fresh struct and creator per case, so a notation detected for one value cannot carry
        // over into the next.
        auto table = MakeStruct(c.dbType, {c.column});
        TSqlCreator creator;
        creator.SetTableStruct(table.get());
        creator.PrepareStatement();
        // A leading "!" marks an expected error; the rest must equal the exception message
        // exactly.
        if (c.expected.starts_with("!")) {
            EXPECT_THAT([&] { creator.Literal(0, c.value); },
                        ThrowsMessage<EConvertError>(StrEq(c.expected.substr(1))));
        } else {
            EXPECT_EQ(creator.Literal(0, c.value), c.expected);
        }
    }
}

// Values of a database source: NULL comes by its flag only, texts stay texts, and values of typed
// date and time columns are ISO text that goes to the server as it is, whatever layout the column
// was given.
TEST(SqlCreator, DatabaseSourceValuesKeepTheirText)
{
    // sourceType is the field type the source database reports for the column. nullIf is the
    // column's null-if text.
    struct TCase {
        TColumn column;
        TFieldType sourceType;
        std::string nullIf, value, expected;   // expected: "!" + message for an error
    };
    const TColumn time{"T", "time(6)", TFieldType::ftTime, "%H:%i:%s"};
    const TColumn stamp{"S", "datetime(6)", TFieldType::ftDateTime, "%Y-%m-%d %H:%i:%s"};
    // Unlike a file source, the texts null, (null) and NULL stay quoted text. The null-if "none"
    // still matches "NONE", so that comparison ignores case. On a number column, "n/a" raises
    // instead of becoming null. Typed time values such as 24:00:00 pass through quoted, even
    // though the column's layout is %H:%i:%s.
    const TCase cases[] = {
        {kText, TFieldType::ftWideString, "NULL", "null", "'null'"},
        {kText, TFieldType::ftWideString, "NULL", "(null)", "'(null)'"},
        {kText, TFieldType::ftWideString, "NULL", "NULL", "'NULL'"},
        {kText, TFieldType::ftWideString, "none", "NONE", "null"},
        {kNum, TFieldType::ftWideString, "NULL", "n/a", "!'n/a' is not a number"},
        {kNum, TFieldType::ftBCD, "NULL", "", "null"},
        {time, TFieldType::ftTime, "", "13:14:15.123456", "'13:14:15.123456'"},
        {time, TFieldType::ftTime, "", "24:00:00", "'24:00:00'"},
        {stamp, TFieldType::ftTimeStamp, "", "2024-02-29 13:14:15.500000", "'2024-02-29 13:14:15.500000'"},
        {stamp, TFieldType::ftDateTime, "", "infinity",
         "!Date value 'infinity' cannot be stored: MySQL has no infinite dates"},
        // a text column keeps the layout path
        {stamp, TFieldType::ftWideString, "", "2024-02-29 13:14:15", "str_to_date('2024-02-29 13:14:15','%Y-%m-%d %H:%i:%s')"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.column.name + " [" + c.value + "]");
        auto table = MakeStruct("Mysql", {c.column});
        table->NullIfs.SetValue(c.column.name, c.nullIf);
        // Setting SourceDBType is what makes these values database-source values; SourceFieldTypes
        // is indexed by column position.
        table->SourceDBType = "Postgres";
        table->SourceFieldTypes = {c.sourceType};
        TSqlCreator creator;
        creator.SetTableStruct(table.get());
        creator.PrepareStatement();
        if (c.expected.starts_with("!")) {
            EXPECT_THAT([&] { creator.Literal(0, c.value); },
                        ThrowsMessage<EConvertError>(StrEq(c.expected.substr(1))));
        } else {
            EXPECT_EQ(creator.Literal(0, c.value), c.expected);
        }
    }
}

TEST(SqlCreator, LegacyNullDatesTurnMarkerDatesIntoNull)
{
    TAppConfig config = AppConfig();
    // The global configuration is copied before the change and put back at the end, so later tests
    // see the original setting.
    TAppConfig legacy = config;
    legacy.legacyNullDates = true;
    SetAppConfig(legacy);
    auto table = MakeStruct("Mysql", {kDate});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    EXPECT_EQ(creator.Literal(0, "1900-01-01"), "null");
    // With the flag, both 1900-01-01 and 1899-12-31 00:00:00 become null. Without it,
    // kLiteralCases keeps them as dates.
    EXPECT_EQ(creator.Literal(0, "1899-12-31 00:00:00"), "null");
    SetAppConfig(config);
}

TEST(SqlCreator, NullsAndNullIfTextsAndSlotsThatLookLikePlaceholders)
{
    auto table = MakeStruct("Mysql", {{"Order Date", "varchar(20)", TFieldType::ftWideString, ""},
                                      {"Order-Date", "varchar(20)", TFieldType::ftWideString, ""},
                                      {"N", "int", TFieldType::ftInteger, ""}});
    table->NullIfs.SetValue("N", "none");
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    TSqlStatementFill row(creator.InsertTemplate(), 3);
    // The value has the shape of another column's parameter name, yet it ends up quoted in its own
    // slot, so a filled value is not searched again for placeholders.
    creator.FillValue(row, 0, ":p_Order_Date_0_001");
    // The last argument sets the null flag, so the empty text becomes null instead of ''.
    creator.FillValue(row, 1, "", true);
    // "NONE" matches the null-if text "none" and becomes null even on an int column.
    creator.FillValue(row, 2, "NONE");
    EXPECT_EQ(row.Text(), "insert into `s`.`t` (`Order Date`,`Order-Date`,`N`) \r\n"
                          "  values (':p_Order_Date_0_001',null,null) ");
}

TEST(SqlCreator, NumberNotationIsFixedByTheFirstValue)
{
    auto table = MakeStruct("Mysql", {kNum});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.PrepareStatement();
    // The first value fixes the column as nfNethedland, so the later "12,5-" is read with a
    // decimal comma and a trailing minus.
    EXPECT_EQ(creator.Literal(0, "1.234,5"), "1234.5");
    EXPECT_EQ(creator.Literal(0, "12,5-"), "-12.5");
    // PrepareStatement starts detection over, so "7FF" now fixes the column as hex and gives
    // 7*256+15*16+15 = 2047.
    creator.PrepareStatement();
    EXPECT_EQ(creator.Literal(0, "7FF"), "2047");
    // Plain numbers first: later values that are not plain still go through the number parser.
    creator.PrepareStatement();
    EXPECT_EQ(creator.Literal(0, "-4999.69"), "-4999.69");
    // After a plain first value, spaces, grouping commas, quotes and parentheses are still removed
    // by the number parser. Text that stays unreadable raises, with the value in the message.
    EXPECT_EQ(creator.Literal(0, " 1,234.50 "), "1234.50");
    EXPECT_EQ(creator.Literal(0, "'12'"), "12");
    EXPECT_EQ(creator.Literal(0, "(7)"), "7");
    EXPECT_THAT([&] { creator.Literal(0, "12abc"); }, ThrowsMessage<EConvertError>(testing::HasSubstr("12abc")));
}

TEST(SqlCreator, SqlNumberShape)
{
    // An accepted number has an optional sign and digits with at most one point, with a digit on
    // at least one side of it. An exponent must be followed by digits, so "1e" and "1e+" fail.
    // Hex, inner spaces, NaN and a doubled sign are also rejected.
    for (const char* good : {"0", "-1", "+1.5", ".5", "5.", "1e10", "1.5E-3"})
        EXPECT_TRUE(IsSqlNumber(good)) << good;
    for (const char* bad : {"", ".", "-", "1e", "1.2.3", "0x1F", "1 2", "NaN", "1e+", "--1"})
        EXPECT_FALSE(IsSqlNumber(bad)) << bad;
}

}  // namespace
}  // namespace corvantis
