// Destination table descriptions mapped from PostgreSQL table descriptions.
#include "base/UErrors.h"
#include "dialect/UTableInfoMapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// One source column; the texts are PostgreSQL type and default spellings, and notNull is false
// unless given.
struct Column {
    const char* name;
    const char* type;
    const char* defaultValue;
    bool notNull = false;
};

// A source table public.t. Each column gets a kNoIndex entry under its own name, and no keys or
// named indexes are set.
TTableInfo SourceTable(std::initializer_list<Column> columns)
{
    TTableInfo info;
    info.SchemaName = "public";
    info.TableName = "t";
    for (const auto& c : columns) {
        info.FieldNames.push_back(c.name);
        info.FieldTypes.SetValue(c.name, c.type);
        info.FieldNotNull.SetValue(c.name, BoolEntryText(c.notNull));
        info.DefaultValues.SetValue(c.name, c.defaultValue);
        info.IndexKinds.SetValue(c.name, kNoIndex);
    }
    return info;
}

TEST(TableInfoMapper, MapsTheOrdersTable)
{
    // The id default is a sequence call, which maps to no default; the key and not-null flag keep
    // id an int key.
    TTableInfo info = SourceTable({{"id", "integer", "nextval('orders_id_seq'::regclass)", true},
                                   {"name", "character varying(100)", ""},
                                   {"price", "numeric(12,2)", ""},
                                   {"note", "text", "'none'::text"},
                                   {"created", "timestamp without time zone", "now()"},
                                   {"flag", "boolean", "false"}});
    info.PrimaryKeys.SetValue("id", kTrueText);
    TTableInfoMapper mapper;
    // MapTableInfo rewrites info in place, from PostgreSQL types and defaults to MySQL ones.
    mapper.MapTableInfo(info, "PostgreSQL", "MySQL");

    TNameValueList types;
    // integer becomes int, character varying(100) becomes nvarchar(100), text becomes longtext,
    // and timestamp without time zone becomes datetime(6).
    for (const auto& [name, type] : {std::pair{"id", "int"}, {"name", "nvarchar(100)"}, {"price", "numeric(12,2)"},
                                     {"note", "longtext"}, {"created", "datetime(6)"}, {"flag", "boolean"}})
        types.SetValue(name, type);
    // The whole lists are compared, so a stray or missing entry fails too.
    EXPECT_EQ(info.FieldTypes, types);
    TNameValueList defaults;
    for (const auto& [name, value] : {std::pair{"id", ""}, {"name", ""}, {"price", ""}, {"note", ""},
                                      {"created", "CURRENT_TIMESTAMP"}, {"flag", "false"}})
        defaults.SetValue(name, value);
    EXPECT_EQ(info.DefaultValues, defaults);
    EXPECT_TRUE(info.IsPrimaryKey("id"));
    EXPECT_TRUE(info.IsNotNull("id"));
}

TEST(TableInfoMapper, SimplifiesDefaultValues)
{
    // Casts and outer parentheses go, quotes are removed and doubled quotes undone, and the clock
    // forms become CURRENT_TIMESTAMP. A "::" or parenthesis inside quotes is kept, function calls
    // such as nextval give "", and a bit literal keeps its B prefix.
    static constexpr std::pair<const char*, const char*> kCases[] = {
        {"nextval('orders_id_seq'::regclass)", ""},
        {"'abc'::character varying", "abc"},
        {"('x'::text)", "x"},
        {"0", "0"},
        {"(-1)", "-1"},
        {"'-1'::integer", "-1"},
        {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
        {"now()", "CURRENT_TIMESTAMP"},
        {"('now'::text)::timestamp without time zone", "CURRENT_TIMESTAMP"},
        {"CURRENT_DATE", "CURRENT_TIMESTAMP"},
        {"'it''s'::text", "it's"},
        {"'a::b'::text", "a::b"},
        {"'x(y)'::character varying", "x(y)"},
        {"'2020-01-01'::date", "2020-01-01"},
        {"B'101'::\"bit\"", "B'101'"},
        {"gen_random_uuid()", ""},
        {"false", "false"},
    };
    for (const auto& [value, expected] : kCases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(value), expected);
    }
}

TEST(TableInfoMapper, KeepsOnlyDefaultsTheTargetColumnCanTake)
{
    // Defaults are simplified and then kept only where the mapped column can take them.
    TTableInfo info = SourceTable({{"d", "date", "'2020-01-31'::date"},
                                   {"today", "date", "CURRENT_DATE"},
                                   {"label", "character varying(10)", "now()"},
                                   {"n", "integer", "NULL::integer"},
                                   {"s", "character varying(10)", "NULL::character varying"},
                                   {"stamp", "timestamp with time zone", "'2001-02-03 04:05:06+00'::timestamp with time zone"},
                                   {"memo", "text", "'x'::text"},
                                   {"east", "timestamp with time zone", "'2001-01-01 01:30:00.25+02:30'::timestamp with time zone"},
                                   {"bits", "bit varying", "B'101'::\"bit varying\""}});
    TTableInfoMapper mapper;
    mapper.MapTableInfo(info, "PostgreSQL", "MySQL");
    EXPECT_EQ(info.DefaultValues.Value("d"), "2020-01-31");
    // CURRENT_DATE simplifies to CURRENT_TIMESTAMP, which a date column cannot take. now()
    // likewise cannot go on a text column.
    EXPECT_EQ(info.DefaultValues.Value("today"), "");
    EXPECT_EQ(info.DefaultValues.Value("label"), "");
    // NULL casts give no default at all.
    EXPECT_EQ(info.DefaultValues.Value("n"), "");
    EXPECT_EQ(info.DefaultValues.Value("s"), "");
    EXPECT_EQ(info.DefaultValues.Value("stamp"), "2001-02-03 04:05:06");
    // text maps to longtext, which gets no default here.
    EXPECT_EQ(info.DefaultValues.Value("memo"), "");
    // A timestamp with time zone is moved to UTC and the offset dropped. 01:30:00.25 at +02:30 is
    // 23:00:00.25 on the day before, and the fraction is kept.
    EXPECT_EQ(info.DefaultValues.Value("east"), "2000-12-31 23:00:00.25");
    EXPECT_EQ(info.DefaultValues.Value("bits"), "");
}

TEST(TableInfoMapper, LeavesOutDefaultsThatAreExpressionsOfTheSource)
{
    // Arithmetic, concatenation and function calls are expressions of the source and are dropped.
    // A number alone, even cast or in parentheses, and a quoted literal are kept.
    static constexpr std::pair<const char*, const char*> kCases[] = {
        {"(2 + 3)", ""},
        {"('x'::text || 'y'::text)", ""},
        {"lower('X'::text)", ""},
        {"'-1'::integer", "-1"},
        {"(-1)", "-1"},
        {"(2)::numeric", "2"},
        {"1.5", "1.5"},
        {"'it''s'::character varying", "it's"},
        {"NULL::character varying", ""},
        {"true", "true"},
    };
    for (const auto& [value, expected] : kCases) {
        SCOPED_TRACE(value);
        TTableInfo info = SourceTable({{"c", "character varying(20)", value}});
        TTableInfoMapper mapper;
        mapper.MapTableInfo(info, "PostgreSQL", "MySQL");
        EXPECT_EQ(info.DefaultValues.Value("c"), expected);
    }
}

// A key is created whole or not at all: a primary key MySQL cannot build becomes a unique key
// over all its columns (the creator builds it whole or leaves it out); only one-column plain
// indexes on text columns are dropped.
TEST(TableInfoMapper, KeepsKeysWhole)
{
    // staysPrimary tells whether the key survives as a primary key. When it does not, the test
    // expects one unique index pk_t over all the key columns instead.
    struct KeyCase {
        const char* name;
        std::vector<Column> columns;
        std::vector<std::string> key;
        bool staysPrimary;
    };
    // Sizes count 4 bytes a character. varchar(1000) is 4000 bytes, over 3072, while two
    // varchar(384) make 3072 exactly and stay primary. A text column cannot be a primary key in
    // MySQL.
    const KeyCase cases[] = {
        {"int and text", {{"order_id", "integer", ""}, {"sku", "text", ""}}, {"order_id", "sku"}, false},
        {"over 3072 bytes", {{"v", "character varying(1000)", ""}}, {"v"}, false},
        {"two of 384", {{"a", "character varying(384)", ""}, {"b", "character varying(384)", ""}}, {"a", "b"}, true},
        {"int and varchar", {{"a", "integer", ""}, {"b", "character varying(100)", ""}}, {"a", "b"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTableInfo info;
        info.TableName = "t";
        for (const auto& column : c.columns) {
            info.FieldNames.push_back(column.name);
            info.FieldTypes.SetValue(column.name, column.type);
            // Key columns are all not null, so only type and size decide the outcome.
            info.FieldNotNull.SetValue(column.name, kTrueText);
        }
        for (const auto& column : c.key)
            info.PrimaryKeys.SetValue(column, kTrueText);
        TTableInfoMapper mapper;
        mapper.MapTableInfo(info, "PostgreSQL", "MySQL");
        for (const auto& column : c.key)
            EXPECT_EQ(info.IsPrimaryKey(column), c.staysPrimary) << column;
        if (c.staysPrimary) {
            EXPECT_TRUE(info.IndexNames().empty());
            continue;
        }
        std::string joined;
        for (const auto& column : c.key)
            joined += (joined.empty() ? "" : ",") + column;
        // The replacement index takes the pk_<table> name and lists the columns in key order.
        EXPECT_EQ(info.IndexNames(), std::vector<std::string>{"pk_t"});
        EXPECT_EQ(info.IndexColumns.Value("pk_t"), joined);
        EXPECT_EQ(info.IndexKinds.Value("pk_t"), kUniqueIndex);
    }

    // ux_note is a unique key on text and stays, for the creator to build whole or leave out.
    // ix_note is a plain one-column index on text and is dropped, while ix_name_note has two
    // columns and stays.
    TTableInfo info = SourceTable({{"id", "integer", ""}, {"note", "text", ""}, {"name", "character varying(20)", ""},
                                   {"seq", "bigint", ""}});
    info.IndexColumns.SetValue("ux_note", "note");
    info.IndexKinds.SetValue("ux_note", kUniqueIndex);
    info.IndexColumns.SetValue("ix_note", "note");
    info.IndexKinds.SetValue("ix_note", kNonUniqueIndex);
    info.IndexColumns.SetValue("ix_name_note", "name,note");
    info.IndexKinds.SetValue("ix_name_note", kNonUniqueIndex);
    info.AutoIncrements.SetValue("seq", kTrueText);
    TTableInfoMapper mapper;
    mapper.MapTableInfo(info, "PostgreSQL", "MySQL");
    EXPECT_EQ(info.IndexNames(), (std::vector<std::string>{"ux_note", "ix_name_note"}));
    // seq has auto-increment and is in no key, and the mapping makes it the primary key.
    EXPECT_TRUE(info.IsPrimaryKey("seq"));
}

TEST(TableInfoMapper, AutoIncrementFlagsAreReadStrictly)
{
    TTableInfo info = SourceTable({{"id", "integer", ""}});
    // Only the boolean texts are accepted; any other flag text makes MapTableInfo throw rather
    // than read it as false.
    info.AutoIncrements.SetValue("id", "maybe");
    TTableInfoMapper mapper;
    EXPECT_THAT([&] { mapper.MapTableInfo(info, "PostgreSQL", "MySQL"); },
                ThrowsMessage<EConvertError>(StrEq("'maybe' is not a valid boolean value")));
}

}  // namespace
}  // namespace corvantis
