// Column type mapping from PostgreSQL type texts and from query field types into MySQL.
#include "base/UAppConfig.h"
#include "dialect/UDBFieldTypeMap.h"
#include "dialect/UDataFieldTypeMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace corvantis {
namespace {

// One source type text and the target text expected for it.
struct TypeCase {
    std::string_view source, expected;
};

// PostgreSQL type texts mapped to MySQL, including lengths, precisions and scales past MySQL's
// limits that must fall back to a wider or text type.
TEST(DBFieldTypeMap, MapsPostgresTypeTextsToMysql)
{
    // Each varchar character takes 4 bytes and a varchar may hold 65535 bytes. So 16383 characters
    // (65532 bytes) stay nvarchar and 16384 (65536) become mediumtext. Mediumtext holds 16777215
    // bytes: 4194303 characters fit, 4194304 go to longtext. Decimal precision stops at 65 and
    // scale at 30. numeric(5,-2) adds its two negative-scale digits, giving decimal(7,0).
    // numeric(1,-65) would need 66, and numeric(31,31) passes the scale cap, so both become
    // longtext.
    static constexpr TypeCase kCases[] = {
        // the generic tables
        {"integer", "int"},
        {"smallint", "int"},
        {"bigint", "bigint"},
        {"numeric(10,2)", "numeric(10,2)"},
        {"character varying(50)", "nvarchar(50)"},
        {"text", "longtext"},
        {"bytea", "longblob"},
        {"boolean", "boolean"},
        {"date", "date"},
        {"real", "real"},
        {"interval", "varchar(255)"},
        {"inet", "varchar(255)"},
        {"xml", "longtext"},
        {"char(10)", "char(10)"},
        {"  INTEGER  ", "int"},
        // types that must hold every source value
        {"numeric(,)", "decimal(65,30)"},
        {"numeric", "decimal(65,30)"},
        {"numeric(100,2)", "longtext"},
        {"timestamp without time zone", "datetime(6)"},
        {"timestamp with time zone", "datetime(6)"},
        {"time without time zone", "time(6)"},
        {"time with time zone", "longtext"},
        {"double precision", "double"},
        {"json", "longtext"},
        {"jsonb", "longtext"},
        {"uuid", "char(36)"},
        {"character(10)", "char(10)"},
        {"character(300)", "nvarchar(300)"},
        {"money", "decimal(19,2)"},
        {"bit(8)", "bit(8)"},
        {"bit(64)", "bit(64)"},
        {"bit(65)", "longtext"},
        {"array", "longtext"},
        {"user-defined", "longtext"},
        {"tsvector", "longtext"},
        // unbounded and long character types, sized by utf8mb4 bytes (4 a character)
        {"character varying()", "longtext"},
        {"character varying", "longtext"},
        {"character", "longtext"},
        {"character varying(16383)", "nvarchar(16383)"},
        {"character varying(16384)", "mediumtext"},
        {"character varying(30000)", "mediumtext"},
        {"character varying(4194303)", "mediumtext"},
        {"character varying(4194304)", "longtext"},
        {"character(16384)", "mediumtext"},
        // bit strings without a fixed length as their text of 0s and 1s
        {"bit varying(20)", "varchar(20)"},
        {"bit varying(100000)", "mediumtext"},
        {"bit varying", "longtext"},
        {"bit(1)", "bit(1)"},
        // numeric precisions and scales MySQL cannot declare, from the real type modifier
        {"numeric(5,-2)", "decimal(7,0)"},
        {"numeric(3,5)", "decimal(5,5)"},
        {"numeric(1,-64)", "decimal(65,0)"},
        {"numeric(1,-65)", "longtext"},
        {"numeric(30,30)", "numeric(30,30)"},
        {"numeric(31,31)", "longtext"},
        {"numeric(65,0)", "numeric(65,0)"},
        {"numeric(66,0)", "longtext"},
        {"numeric(40,35)", "longtext"},
    };
    // Both ends must be set before ConvertType answers. The "  INTEGER  " case shows texts are
    // trimmed and matched case-insensitively.
    TDBFieldTypeMap map;
    map.SetSourceDB("PostgreSQL");
    map.SetTargetDB("MySQL");
    // Other MySQL limits also show in the cases: bit(65) is past the 64-bit maximum and becomes
    // longtext, and character(300) is past char's 255, so it becomes nvarchar(300).
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(map.ConvertType(std::string(c.source)), c.expected);
    }
}

// The alias names "Postgres" and "Mysql" select the same tables as the full provider names. An
// unknown target name is recorded but keeps the last known table.
TEST(DBFieldTypeMap, AnswersEmptyWithoutSelectionAndKeepsSelectionForUnknownNames)
{
    TDBFieldTypeMap map;
    EXPECT_EQ(map.ConvertType("integer"), "");
    map.SetSourceDB("Postgres");
    EXPECT_EQ(map.ConvertType("integer"), "");
    map.SetTargetDB("Mysql");
    map.SetTargetDB("Informix");   // unknown: the MySQL table stays selected
    EXPECT_EQ(map.ConvertType("integer"), "int");
    // The normalized name is the lower-cased text, even though no table exists for it.
    EXPECT_EQ(map.TargetDBNorm(), "informix");
}

// With the same source and target, the list comes back unchanged; only a different target maps
// each value.
TEST(DBFieldTypeMap, ConvertTypesCopiesWhenSourceAndTargetAreTheSame)
{
    TNameValueList types;
    types.SetValue("a", "integer");
    TDBFieldTypeMap map;
    map.SetSourceDB("Postgres");
    map.SetTargetDB("Postgres");
    EXPECT_EQ(map.ConvertTypes(types), types);
    map.SetTargetDB("Mysql");
    EXPECT_EQ(map.ConvertTypes(types).Value("a"), "int");
}

// Builds a name-value list in the given order, the form the row-size functions take.
TNameValueList Types(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    TNameValueList list;
    for (const auto& [name, type] : entries)
        list.SetValue(name, type);
    return list;
}

// Character counts times 4 bytes are checked against the MySQL row limit. Ten 255s plus 16000 make
// 18550 characters, so all eleven become text. For 200 plus 16300, only the 16300 one does. 16000
// alone (64000 bytes) fits unchanged.
TEST(MysqlRowSize, TurnsLongVarcharsIntoTextOnlyWhenTheRowWouldNotFit)
{
    struct RowCase {
        const char* name;
        TNameValueList types;
        std::set<std::string> keys;
        TNameValueList expected;
    };
    TNameValueList elevenIn;
    TNameValueList elevenOut;
    for (int i = 0; i < 10; ++i) {
        elevenIn.SetValue("c" + std::to_string(i), "varchar(255)");
        elevenOut.SetValue("c" + std::to_string(i), "text");
    }
    elevenIn.SetValue("big", "nvarchar(16000)");
    elevenOut.SetValue("big", "text");
    const RowCase cases[] = {
        {"sum 18550 characters: all eleven", elevenIn, {}, elevenOut},
        {"sum 16500: only the long one", Types({{"a", "varchar(200)"}, {"b", "varchar(16300)"}}), {},
         Types({{"a", "varchar(200)"}, {"b", "text"}})},
        // 20000 utf8mb4 characters need 80000 bytes, more than a MySQL row may hold
        {"sum 20000", Types({{"a", "varchar(10000)"}, {"b", "varchar(10000)"}}), {},
         Types({{"a", "text"}, {"b", "text"}})},
        {"16000 characters fit", Types({{"a", "varchar(16000)"}, {"n", "int"}, {"t", "longtext"}}), {},
         Types({{"a", "varchar(16000)"}, {"n", "int"}, {"t", "longtext"}})},
        {"key columns stay", Types({{"k", "varchar(300)"}, {"b", "varchar(16300)"}}), {"k"},
         Types({{"k", "varchar(300)"}, {"b", "text"}})},
        {"a varchar without length is skipped", Types({{"a", "varchar(max)"}, {"b", "varchar(16383)"}}), {},
         Types({{"a", "varchar(max)"}, {"b", "text"}})},
        // text holds 65535 bytes: longer varchars (of other sources) get a type that holds them
        {"by bytes, not characters", Types({{"a", "varchar(16383)"}, {"b", "varchar(20000)"}}), {},
         Types({{"a", "text"}, {"b", "mediumtext"}})},
    };
    // Each case works on a copy, since AdjustMysqlRowSize changes the list in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNameValueList types = c.types;
        // Names in keys are left as they are, as the "key columns stay" case shows with
        // varchar(300).
        AdjustMysqlRowSize(types, c.keys);
        EXPECT_EQ(types, c.expected);
    }
}

// ConvertTypes maps first and then applies the row rule. 400 plus two columns of 9000 make 18400
// characters, so the two long ones become text and the key id keeps nvarchar(400).
TEST(MysqlRowSize, ConvertTypesAppliesTheRuleAfterMapping)
{
    TDBFieldTypeMap map;
    map.SetSourceDB("PostgreSQL");
    map.SetTargetDB("MySQL");
    const TNameValueList mapped = map.ConvertTypes(
        Types({{"id", "character varying(400)"}, {"a", "character varying(9000)"}, {"b", "character varying(9000)"}}),
        {"id"});
    EXPECT_EQ(mapped, Types({{"id", "nvarchar(400)"}, {"a", "text"}, {"b", "text"}}));
}

// Key size in utf8mb4 bytes: 4 per character for varchar, nvarchar and char, fixed sizes for
// numbers and dates, and no value for text and blob types.
TEST(MysqlKeyBytes, CountsUtf8mb4BytesAndRefusesTextColumns)
{
    struct KeyCase {
        const char* type;
        std::optional<long long> bytes;
    };
    const KeyCase cases[] = {
        {"int", 4},           {"bigint", 8},           {"varchar(768)", 3072}, {"nvarchar(1000)", 4000},
        {"char(10)", 40},     {"numeric(12,2)", 6},    {"datetime(6)", 8},     {"bit(8)", 1},
        {"date", 3},          {"longtext", std::nullopt}, {"text", std::nullopt}, {"longblob", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MysqlKeyBytes(c.type), c.bytes);
    }
}

// The type map reads the application config, so each test starts and ends with the default config
// and no setting leaks between tests.
class DataFieldTypeMapTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppConfig({}); }
    void TearDown() override { SetAppConfig({}); }
};

TEST_F(DataFieldTypeMapTest, GivesMysqlTypesForQueryFieldTypes)
{
    static constexpr TypeCase kCases[] = {
        {"ftInteger", "bigint"},        {"ftLargeint", "bigint"},         {"ftBoolean", "boolean"},
        {"ftString", "varchar(255)"},   {"ftWideString", "varchar(255)"}, {"ftDate", "date"},
        {"ftTime", "time(6)"},             {"ftDateTime", "datetime"},       {"ftMemo", "longtext"},
        {"ftBlob", "longblob"},         {"ftBytes", "binary"},            {"ftUnknown", "varchar(255)"},
        {"ftSmallint", "varchar(255)"}, {"ftGuid", "varchar(255)"},       {"ftFloat", "double"},
        {"ftBCD", "decimal(65,30)"},    {"ftFMTBcd", "decimal(65,30)"},   {"ftWideMemo", "longtext"},
        {"ftTimeStamp", "datetime(6)"}, {"ftTimeStampOffset", "datetime(6)"}, {"widememo", "longtext"},
    };
    TDataFieldTypeMap map;
    // Before SelectDB every answer is empty.
    EXPECT_EQ(map.GetTargetType("ftInteger"), "");
    map.SelectDB("MySQL");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(map.GetTargetType(c.source), c.expected);
    }
    // The enum overload answers like the name "ftWideMemo"; the lower-case "widememo" without its
    // prefix is accepted too.
    EXPECT_EQ(map.GetTargetType(TFieldType::ftWideMemo), "longtext");
}

// The configured default field type replaces only ftString; ftWideString keeps varchar(255).
TEST_F(DataFieldTypeMapTest, DefaultFieldTypeReplacesOnlyString)
{
    TAppConfig config;
    config.defaultFieldType = "varchar(100)";
    SetAppConfig(config);
    TDataFieldTypeMap map;
    map.SelectDB("Mysql");
    EXPECT_EQ(map.GetTargetType(TFieldType::ftString), "varchar(100)");
    EXPECT_EQ(map.GetTargetType(TFieldType::ftWideString), "varchar(255)");
}

}  // namespace
}  // namespace corvantis
