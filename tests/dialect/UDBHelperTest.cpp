// Dialect answers and the shared value and time functions.
#include "dialect/UDBHelper.h"
#include "dialect/UMysqlDBHelper.h"
#include "dialect/UPostgresDBHelper.h"

#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "db/UUniConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A dialect that claims a string-to-date function without naming one.
class TIncompleteHelper : public TDBHelper {
public:
    // hasFunction sets what HasStringToDateFunction reports. No GetStringToDateFunction override
    // exists here, so the base class's version answers.
    explicit TIncompleteHelper(bool hasFunction) : m_hasFunction(hasFunction) {}
    // The name the base class puts into its error messages.
    std::string ClassName() const override { return "TIncompleteHelper"; }
    // Returns an empty statement; no test here builds an upsert with this class.
    std::string BuildUpsert(const std::string&, const std::string&, const std::vector<std::string>&,
                            const std::vector<std::string>&, const std::string&) const override
    {
        return "";
    }
    bool HasStringToDateFunction() const override { return m_hasFunction; }

private:
    bool m_hasFunction;
};

// Creates a helper by a class name built from a provider or a short type name.
std::unique_ptr<TDBHelper> CreateHelper(const std::string& providerOrType)
{
    return TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(providerOrType, "DBHelper"), "TDBHelper");
}

// Full provider names and short type names reach the same helper class.
TEST(DBHelper, CreatedByProviderAndTypeName)
{
    EXPECT_EQ(CreateHelper("PostgreSQL")->ClassName(), "TPostgresDBHelper");
    EXPECT_EQ(CreateHelper("Postgres")->ClassName(), "TPostgresDBHelper");
    EXPECT_EQ(CreateHelper("MySQL")->ClassName(), "TMysqlDBHelper");
    EXPECT_EQ(CreateHelper("Mysql")->ClassName(), "TMysqlDBHelper");
}

struct QuoteCase {
    std::string_view name, postgres, mysql;
};
// PostgreSQL wraps in double quotes and doubles only double quotes. MySQL wraps in backticks and
// doubles only backticks. The other dialect's quote character passes through as an ordinary
// character.
constexpr QuoteCase kQuoteCases[] = {
    {"order", "\"order\"", "`order`"},
    {"Order Date", "\"Order Date\"", "`Order Date`"},
    {"", "\"\"", "``"},
    // Quote characters inside a name are doubled, so the name stays one identifier.
    {"a\"b", "\"a\"\"b\"", "`a\"b`"},
    {"a`b", "\"a`b\"", "`a``b`"},
    {"x\"; drop table t; --", "\"x\"\"; drop table t; --\"", "`x\"; drop table t; --`"},
    // A name that arrives already quoted is kept as it is.
    {"\"Orders\"", "\"Orders\"", "`\"Orders\"`"},
    {"`Orders`", "\"`Orders`\"", "`Orders`"},
    {"\"a\"\"b\"", "\"a\"\"b\"", "`\"a\"\"b\"`"},
    // Two quoted names are not one quoted identifier: quoted as a whole.
    {"\"a\".\"b\"", "\"\"\"a\"\".\"\"b\"\"\"", "`\"a\".\"b\"`"},
    {"\"", "\"\"\"\"", "`\"`"},
};

// For every case here the base helper returns the name unchanged.
TEST(DBHelper, QuoteNameAlwaysQuotesAndDoublesTheQuoteCharacter)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    const TIncompleteHelper base(false);
    // A name already wrapped in the dialect's own quote, with inner quotes doubled, is kept. Text
    // like "a"."b" is two names, not one identifier, so it is wrapped again and each inner quote
    // is doubled.
    for (const auto& c : kQuoteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(postgres.QuoteName(std::string(c.name)), c.postgres);
        EXPECT_EQ(mysql.QuoteName(std::string(c.name)), c.mysql);
        EXPECT_EQ(base.QuoteName(std::string(c.name)), c.name);
    }
}

// Schema and table are trimmed; an empty or all-blank schema leaves only the quoted table name.
TEST(DBHelper, FullTableNameTrimsAndSkipsAnEmptySchema)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    EXPECT_EQ(postgres.FullTableName(" public ", "t"), "\"public\".\"t\"");
    EXPECT_EQ(postgres.FullTableName("", " t "), "\"t\"");
    EXPECT_EQ(postgres.FullTableName("   ", "t"), "\"t\"");
    EXPECT_EQ(mysql.FullTableName("", "t"), "`t`");
    EXPECT_EQ(mysql.FullTableName("db", "My Table"), "`db`.`My Table`");
    // The list is joined with commas and no blanks; an empty list gives an empty string.
    EXPECT_EQ(postgres.QuotedNameList({"id", "a b"}), "\"id\",\"a b\"");
    EXPECT_EQ(postgres.QuotedNameList({}), "");
}

// PostgreSQL doubles a single quote and leaves backslashes. MySQL puts a backslash before both,
// and escapes two adjacent quotes one by one.
TEST(DBHelper, EscapeStringByDialect)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    EXPECT_EQ(postgres.EscapeString("O'Brien\\x"), "O''Brien\\x");
    EXPECT_EQ(mysql.EscapeString("O'Brien\\x"), "O\\'Brien\\\\x");
    EXPECT_EQ(mysql.EscapeString("''"), "\\'\\'");
    // Without a connection the dialect's own rule applies.
    EXPECT_EQ(mysql.EscapeStringWith(nullptr, "O'Brien\\x"), "O\\'Brien\\\\x");
}

// Only MySQL gets a warnings query and a skip-duplicates clause; PostgreSQL answers with empty
// text for both.
TEST(DBHelper, WritingAnswersByDialect)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;

    EXPECT_EQ(mysql.WarningsQuery(), "SHOW WARNINGS");
    EXPECT_EQ(postgres.WarningsQuery(), "");
    // The clause assigns the key to itself, so a row with a duplicate key changes nothing instead
    // of failing.
    EXPECT_EQ(mysql.SkipDuplicatesClause("`id`"), " ON DUPLICATE KEY UPDATE `id`=`id`");
    EXPECT_EQ(postgres.SkipDuplicatesClause("\"id\""), "");
    EXPECT_TRUE(mysql.SendsGroupsWhileGathering());
    EXPECT_FALSE(postgres.SendsGroupsWhileGathering());
    EXPECT_TRUE(mysql.BulkLoadWarnsInsteadOfFailing());
    EXPECT_FALSE(postgres.BulkLoadWarnsInsteadOfFailing());
    EXPECT_TRUE(postgres.StatementErrorAbortsTransaction());
    EXPECT_FALSE(mysql.StatementErrorAbortsTransaction());

    // Server errors are told apart by their code, and the clause refusal also by its text.
    const EUniError duplicate("Duplicate entry '1' for key 'PRIMARY'", 1062, "23000");
    const EUniError updateDenied("UPDATE command denied to user 'u'@'h' for table 't'", 1142, "42000");
    const EUniError insertDenied("INSERT command denied to user 'u'@'h' for table 't'", 1142, "42000");
    const EConvertError plain("Duplicate entry");
    EXPECT_TRUE(mysql.IsDuplicateKeyError(duplicate));
    // The same text in a plain EConvertError is not a duplicate-key error, and PostgreSQL's helper
    // does not accept the MySQL error either.
    EXPECT_FALSE(mysql.IsDuplicateKeyError(plain));
    EXPECT_FALSE(postgres.IsDuplicateKeyError(duplicate));
    // Both denials carry code 1142. Only the UPDATE text counts as a refusal of the clause, which
    // updates rather than inserts.
    EXPECT_TRUE(mysql.IsSkipDuplicatesRefused(updateDenied));
    EXPECT_FALSE(mysql.IsSkipDuplicatesRefused(insertDenied));
    EXPECT_FALSE(mysql.IsSkipDuplicatesRefused(duplicate));
}

// Defaults of the base class compared with each dialect's answers.
TEST(DBHelper, FixedAnswersByDialect)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    const TIncompleteHelper base(false);

    EXPECT_TRUE(base.UsesTransactions());
    // PostgreSQL alone answers false; MySQL's commit interval is 50 against 1000 for the others.
    EXPECT_FALSE(postgres.UsesTransactions());
    EXPECT_TRUE(mysql.UsesTransactions());
    EXPECT_EQ(base.CommitInterval(), 1000);
    EXPECT_EQ(postgres.CommitInterval(), 1000);
    EXPECT_EQ(mysql.CommitInterval(), 50);

    EXPECT_EQ(postgres.ParamExpression("p_a_0", "integer"), ":p_a_0");
    EXPECT_EQ(mysql.LobParamExpression("p_a_0", "text"), ":p_a_0");
    // MySQL gives no current-date expression, so callers get empty text.
    EXPECT_EQ(mysql.CurrentDateExpression(), "");

    EXPECT_EQ(postgres.GetStringToDateFunction(TFieldType::ftDate), "to_timestamp");
    EXPECT_EQ(mysql.GetStringToDateFunction(TFieldType::ftTime), "str_to_date");
    // With HasStringToDateFunction false, the base class returns empty text instead of throwing.
    EXPECT_EQ(base.GetStringToDateFunction(TFieldType::ftDate), "");

    EXPECT_EQ(base.GetTestQuery(), "");
    EXPECT_EQ(postgres.GetTestQuery(), "select now()");
    EXPECT_EQ(mysql.GetTestQuery(), "select now()");

    EXPECT_EQ(base.AddLimit("select * from t", 10), "select * from t");
    EXPECT_EQ(postgres.AddLimit("select * from t", 10), "select * from t limit 10");
    // A limit of 0 is still appended; only the base class leaves the statement as it was.
    EXPECT_EQ(mysql.AddLimit("select * from t", 0), "select * from t limit 0");

    EXPECT_EQ(base.GetBlobTypeName(), "BLOB");
    EXPECT_EQ(postgres.GetBlobTypeName(), "BYTEA");
    EXPECT_EQ(mysql.GetBlobTypeName(), "BLOB");
    EXPECT_EQ(base.GetClobTypeName(), "CLOB");
    EXPECT_EQ(postgres.GetClobTypeName(), "TEXT");
    EXPECT_EQ(mysql.GetClobTypeName(), "TEXT");
}

// A helper that claims the function but does not name one makes the base class throw, with the
// ClassName text in the message.
TEST(DBHelper, MissingStringToDateFunctionNamesTheClass)
{
    const TIncompleteHelper helper(true);
    EXPECT_THAT([&] { helper.GetStringToDateFunction(TFieldType::ftDate); },
                ThrowsMessage<EConvertError>(StrEq("Class: TIncompleteHelper Should implement GetStringToDateFunction")));
}

struct UpsertCase {
    std::string_view name;
    std::vector<std::string> fields;
    std::string key;
    std::string postgres, mysql;
};

// Each dialect leaves the key column out of the assignments wherever it stands among the fields;
// the lines of the built statement are joined with CRLF.
TEST(DBHelper, BuildUpsertLeavesTheKeyOutOfTheAssignments)
{
    // PostgreSQL updates through a WITH clause and inserts only when that update returned no row.
    // With the key as the only field there is nothing to set, so the WITH clause becomes a SELECT.
    // MySQL writes `id`=`id` there so its UPDATE part is not empty.
    const std::vector<UpsertCase> cases = {
        {"key first",
         {"id", "a", "b"},
         "id",
         "WITH upsert AS (UPDATE \"s\".\"t\" SET \"a\"=:p_a_0,\"b\"=:p_b_0 WHERE \"id\"=:p_id_0 RETURNING *)\r\n"
         "INSERT INTO \"s\".\"t\" (\"id\",\"a\",\"b\") SELECT :p_id_0,:p_a_0,:p_b_0 "
         "WHERE NOT EXISTS (SELECT * FROM upsert)",
         "INSERT INTO `s`.`t` (`id`,`a`,`b`)\r\nVALUES (:p_id_0,:p_a_0,:p_b_0)\r\n"
         "ON DUPLICATE KEY UPDATE `a`=:p_a_0,`b`=:p_b_0"},
        {"key last",
         {"id", "a", "b"},
         "b",
         "WITH upsert AS (UPDATE \"s\".\"t\" SET \"id\"=:p_id_0,\"a\"=:p_a_0 WHERE \"b\"=:p_b_0 RETURNING *)\r\n"
         "INSERT INTO \"s\".\"t\" (\"id\",\"a\",\"b\") SELECT :p_id_0,:p_a_0,:p_b_0 "
         "WHERE NOT EXISTS (SELECT * FROM upsert)",
         "INSERT INTO `s`.`t` (`id`,`a`,`b`)\r\nVALUES (:p_id_0,:p_a_0,:p_b_0)\r\n"
         "ON DUPLICATE KEY UPDATE `id`=:p_id_0,`a`=:p_a_0"},
        {"key only",
         {"id"},
         "id",
         "WITH upsert AS (SELECT * FROM \"s\".\"t\" WHERE \"id\"=:p_id_0)\r\n"
         "INSERT INTO \"s\".\"t\" (\"id\") SELECT :p_id_0 WHERE NOT EXISTS (SELECT * FROM upsert)",
         "INSERT INTO `s`.`t` (`id`)\r\nVALUES (:p_id_0)\r\nON DUPLICATE KEY UPDATE `id`=`id`"},
    };
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Value expressions follow the p_<name>_0 form, one per field in field order.
        std::vector<std::string> values;
        for (const auto& field : c.fields)
            values.push_back(":p_" + field + "_0");
        EXPECT_EQ(postgres.BuildUpsert("s", "t", values, c.fields, c.key), c.postgres);
        EXPECT_EQ(mysql.BuildUpsert("s", "t", values, c.fields, c.key), c.mysql);
    }
}

// Inconsistent input throws, with the class and method named in the message.
TEST(DBHelper, BuildUpsertRejectsInconsistentInput)
{
    const TPostgresDBHelper postgres;
    const TMysqlDBHelper mysql;
    // The key "ID" is not among the fields "a" and "b".
    EXPECT_THAT([&] { postgres.BuildUpsert("", "t", {":a", ":b"}, {"a", "b"}, "ID"); },
                ThrowsMessage<EConvertError>(
                    StrEq("TPostgresDBHelper.BuildUpsert Error: key field ID is not one of the fields")));
    EXPECT_THAT([&] { mysql.BuildUpsert("", "t", {":a"}, {"a", "b"}, "a"); },
                ThrowsMessage<EConvertError>(
                    StrEq("TMysqlDBHelper.BuildUpsert Error: 1 value expressions for 2 fields")));
    // With no fields, the empty-list check answers first, although key "a" is not among them
    // either.
    EXPECT_THAT([&] { mysql.BuildUpsert("", "t", {}, {}, "a"); },
                ThrowsMessage<EConvertError>(StrEq("TMysqlDBHelper.BuildUpsert Error: no fields")));
}

// MySQL allows the record count only for a statement with one select. A later "select" in any case
// rules it out, even inside a word like selected. Statements with no select, such as show tables,
// are allowed. PostgreSQL allows it here even for a nested select.
TEST(DBHelper, MysqlRecordCountOnlyForOneSelect)
{
    const TMysqlDBHelper mysql;
    const TPostgresDBHelper postgres;
    EXPECT_TRUE(mysql.CanUseRecordCount(nullptr, "SELECT * FROM t"));
    EXPECT_TRUE(mysql.CanUseRecordCount(nullptr, "show tables"));
    EXPECT_FALSE(mysql.CanUseRecordCount(nullptr, "select * from (Select 1) a"));
    EXPECT_FALSE(mysql.CanUseRecordCount(nullptr, "select selected from t"));
    EXPECT_TRUE(postgres.CanUseRecordCount(nullptr, "select * from (select 1) a"));
}

struct AdjustCase {
    std::string_view name;
    std::vector<std::pair<std::string, std::string>> before, after;
};

// The expected results show the MySQL helper's rule. When varchar lengths add up past 20000
// characters, each varchar longer than 250 becomes text and those of 250 or less stay. Upper-case
// VARCHAR counts, and non-varchar columns are not counted.
TEST(DBHelper, MysqlAdjustFieldTypesTurnsLongVarcharsIntoTextAboveTheRowLimit)
{
    std::vector<std::pair<std::string, std::string>> tenAndOne, tenAndOneText;
    for (int i = 0; i < 10; ++i) {
        tenAndOne.emplace_back("c" + std::to_string(i), "varchar(255)");
        tenAndOneText.emplace_back("c" + std::to_string(i), "text");
    }
    tenAndOne.emplace_back("big", "varchar(19000)");
    tenAndOneText.emplace_back("big", "text");
    const std::vector<AdjustCase> cases = {
        {"sum 21550", tenAndOne, tenAndOneText},
        {"sum 20100", {{"a", "varchar(200)"}, {"b", "VARCHAR(19900)"}, {"n", "int"}},
         {{"a", "varchar(200)"}, {"b", "text"}, {"n", "int"}}},
        {"sum 20000", {{"a", "varchar(250)"}, {"b", "varchar(19750)"}},
         {{"a", "varchar(250)"}, {"b", "varchar(19750)"}}},
        {"250 is kept", {{"a", "varchar(250)"}, {"b", "varchar(251)"}, {"c", "varchar(19600)"}},
         {{"a", "varchar(250)"}, {"b", "text"}, {"c", "text"}}},
    };
    const TMysqlDBHelper mysql;
    const TPostgresDBHelper postgres;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNameValueList types, expected;
        for (const auto& [name, type] : c.before)
            types.SetValue(name, type);
        for (const auto& [name, type] : c.after)
            expected.SetValue(name, type);
        TNameValueList untouched = types;
        // The PostgreSQL helper must leave every list untouched, so it runs on a copy that is
        // compared with the input.
        postgres.AdjustFieldTypes(untouched);
        EXPECT_EQ(untouched, types);
        mysql.AdjustFieldTypes(types);
        EXPECT_EQ(types, expected);
    }
}

// A varchar without a parenthesized number throws the integer-conversion error, quoting the text
// between the parentheses, which is empty when there are none.
TEST(DBHelper, MysqlAdjustFieldTypesNeedsAVarcharLength)
{
    TNameValueList types;
    types.SetValue("a", "varchar");
    EXPECT_THAT([&] { TMysqlDBHelper().AdjustFieldTypes(types); },
                ThrowsMessage<EConvertError>(StrEq("'' is not a valid integer value")));
    types.SetValue("a", "varchar(x)");
    EXPECT_THAT([&] { TMysqlDBHelper().AdjustFieldTypes(types); },
                ThrowsMessage<EConvertError>(StrEq("'x' is not a valid integer value")));
}

// Blob and memo types are both lob types but never each other; ftBytes and ftWideString are not
// lob types.
TEST(DBHelperFunctions, FieldTypeGroups)
{
    using enum TFieldType;
    for (auto type : {ftVarBytes, ftBlob, ftGraphic, ftOraBlob}) {
        EXPECT_TRUE(IsBlobFieldType(type));
        EXPECT_TRUE(IsLobFieldType(type));
        EXPECT_FALSE(IsMemoFieldType(type));
    }
    for (auto type : {ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}) {
        EXPECT_TRUE(IsMemoFieldType(type));
        EXPECT_TRUE(IsLobFieldType(type));
        EXPECT_FALSE(IsBlobFieldType(type));
    }
    EXPECT_FALSE(IsLobFieldType(ftBytes));
    EXPECT_FALSE(IsLobFieldType(ftWideString));
    for (auto type : {ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset})
        EXPECT_TRUE(IsDateTimeFieldType(type));
    // ftOraTimeStamp is outside the date-time group.
    EXPECT_FALSE(IsDateTimeFieldType(ftOraTimeStamp));
    for (auto type : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint, ftShortint})
        EXPECT_TRUE(IsNumberFieldType(type)) << FieldTypeName(type);
    // These types stay outside the number group, even though ftBCD and ftShortint are in it.
    for (auto type : {ftFMTBcd, ftLongWord, ftByte, ftExtended, ftSingle, ftBoolean, ftString})
        EXPECT_FALSE(IsNumberFieldType(type)) << FieldTypeName(type);
}

// Null text is only the exact lower-case "null" and "(null)".
TEST(DBHelperFunctions, ValueTexts)
{
    for (const char* text : {"null", "(null)"})
        EXPECT_TRUE(IsNullText(text)) << text;
    for (const char* text : {"NULL", "Null", " null", "", "(NULL)"})
        EXPECT_FALSE(IsNullText(text)) << text;
    for (const char* text : {"", "-", "--", "N/A", "n/a"})
        EXPECT_TRUE(IsBlankValueText(text)) << text;
    for (const char* text : {" ", "---", "NA", "0", "null"})
        EXPECT_FALSE(IsBlankValueText(text)) << text;
    // A sized varchar needs a length in parentheses; nvarchar counts, char does not.
    EXPECT_TRUE(IsSizedVarchar("varchar(50)"));
    EXPECT_TRUE(IsSizedVarchar("nvarchar(10)"));
    EXPECT_FALSE(IsSizedVarchar("varchar"));
    EXPECT_FALSE(IsSizedVarchar("char(10)"));
}

// A parameter name is p_, then the name with each non-alphanumeric character turned into an
// underscore, then _0. A slash ends the name part, a trailing CR LF leaves no underscores, and the
// name part is cut to 26 characters.
TEST(DBHelperFunctions, ParamNameFor)
{
    EXPECT_EQ(ParamNameFor("Order Date"), "p_Order_Date_0");
    EXPECT_EQ(ParamNameFor("Order-Date"), "p_Order_Date_0");
    EXPECT_EQ(ParamNameFor("a/b"), "p_a_0");
    EXPECT_EQ(ParamNameFor("it's\r\n"), "p_it_s_0");
    // Twenty-three punctuation characters give twenty-three underscores, one each.
    EXPECT_EQ(ParamNameFor(".-:\"\\?|`~!@#$%^&*()[]<>"), "p_" + std::string(23, '_') + "_0");
    // Thirty characters are cut to the first 26.
    EXPECT_EQ(ParamNameFor("abcdefghijklmnopqrstuvwxyz0123"), "p_abcdefghijklmnopqrstuvwxyz_0");
    // Cut by characters, never inside one.
    EXPECT_EQ(ParamNameFor("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                           "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                           "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"),
              "p_\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
              "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
              "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4_0");
}

// Placeholders between # signs take the fields of the given time. tm_mon counts from 0, so 2
// prints as 03, and day, hour, minute and second get two digits. Text between # signs that is not
// a placeholder stays.
TEST(DBHelperFunctions, ExpandDatePlaceholders)
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 8;
    when.tm_sec = 9;
    EXPECT_EQ(ExpandDatePlaceholders("backup_#YYYY##MM#.sql", when), "backup_202403.sql");
    EXPECT_EQ(ExpandDatePlaceholders("#dd#-#Hh#-#mi#-#SS#", when), "05-07-08-09");
    EXPECT_EQ(ExpandDatePlaceholders("a#b#c", when), "a#b#c");
    // With no time given and no placeholder, the text is returned as it is.
    EXPECT_EQ(ExpandDatePlaceholders("plain.csv"), "plain.csv");
}

// Elapsed milliseconds become hours:minutes:seconds in whole seconds. The expected values round
// halves to the even second: 500 ms goes to 0, 1500 and 2500 ms both go to 2. A negative time
// shows zero, and hours can pass two digits.
TEST(DBHelperFunctions, ElapsedAndRemainingTime)
{
    struct Case {
        std::int64_t ms;
        std::string_view text;
    };
    constexpr Case kCases[] = {
        {3723400, "01:02:03"}, {500, "00:00:00"},  {1500, "00:00:02"},  {2500, "00:00:02"},
        {0, "00:00:00"},       {-5, "00:00:00"},   {59500, "00:01:00"}, {3599600, "01:00:00"},
        {360000000, "100:00:00"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ElapsedTimeText(c.ms), c.text) << c.ms;

    // Remaining time scales the elapsed time by the work left: 1000 ms for 25 of 100 gives 1000 *
    // 75 / 25 = 3000. No progress, no total, a negative total or done beyond total all give 0.
    EXPECT_EQ(EstimateRemaining(25, 100, 1000), 3000);
    EXPECT_EQ(EstimateRemaining(100, 100, 1000), 0);
    EXPECT_EQ(EstimateRemaining(0, 100, 1000), 0);
    EXPECT_EQ(EstimateRemaining(10, 0, 1000), 0);
    EXPECT_EQ(EstimateRemaining(10, -1, 1000), 0);
    EXPECT_EQ(EstimateRemaining(150, 100, 1000), 0);
}

}  // namespace
}  // namespace corvantis
