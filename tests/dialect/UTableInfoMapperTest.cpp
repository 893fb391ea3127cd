// Destination table descriptions mapped from PostgreSQL table descriptions.
#include "base/UErrors.h"
#include "dialect/UTableInfoMapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct Column {
    const char* name;
    const char* type;
    const char* defaultValue;
    bool notNull = false;
};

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
    TTableInfo info = SourceTable({{"id", "integer", "nextval('orders_id_seq'::regclass)", true},
                                   {"name", "character varying(100)", ""},
                                   {"price", "numeric(12,2)", ""},
                                   {"note", "text", "'none'::text"},
                                   {"created", "timestamp without time zone", "now()"},
                                   {"flag", "boolean", "false"}});
    info.PrimaryKeys.SetValue("id", kTrueText);
    TTableInfoMapper mapper;
    mapper.MapTableInfo(info, "PostgreSQL", "MySQL");

    TNameValueList types;
    for (const auto& [name, type] : {std::pair{"id", "int"}, {"name", "nvarchar(100)"}, {"price", "numeric(12,2)"},
                                     {"note", "longtext"}, {"created", "datetime(6)"}, {"flag", "boolean"}})
        types.SetValue(name, type);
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
    EXPECT_EQ(info.DefaultValues.Value("today"), "");
    EXPECT_EQ(info.DefaultValues.Value("label"), "");
    EXPECT_EQ(info.DefaultValues.Value("n"), "");
    EXPECT_EQ(info.DefaultValues.Value("s"), "");
    EXPECT_EQ(info.DefaultValues.Value("stamp"), "2001-02-03 04:05:06");
    EXPECT_EQ(info.DefaultValues.Value("memo"), "");
    EXPECT_EQ(info.DefaultValues.Value("east"), "2000-12-31 23:00:00.25");
    EXPECT_EQ(info.DefaultValues.Value("bits"), "");
}

TEST(TableInfoMapper, DropsKeysThatTextColumnsCannotCarry)
{
    TTableInfo info = SourceTable({{"id", "integer", ""}, {"note", "text", ""}, {"code", "text", ""},
                                   {"name", "character varying(20)", ""}, {"seq", "bigint", ""}});
    info.PrimaryKeys.SetValue("code", kTrueText);
    info.IndexColumns.SetValue("ix_note", "note");
    info.IndexKinds.SetValue("ix_note", kUniqueIndex);
    info.IndexColumns.SetValue("ix_name_note", "name,note");
    info.IndexKinds.SetValue("ix_name_note", kNonUniqueIndex);
    info.IndexColumns.SetValue("ix_name", "name");
    info.IndexKinds.SetValue("ix_name", kNonUniqueIndex);
    info.AutoIncrements.SetValue("seq", kTrueText);
    TTableInfoMapper mapper;
    mapper.MapTableInfo(info, "PostgreSQL", "MySQL");
    EXPECT_EQ(info.IndexNames(), (std::vector<std::string>{"ix_name_note", "ix_name"}));
    EXPECT_FALSE(info.IndexColumns.Contains("ix_note"));
    EXPECT_FALSE(info.IsPrimaryKey("note"));
    EXPECT_FALSE(info.IsPrimaryKey("code"));
    EXPECT_TRUE(info.IsPrimaryKey("seq"));
}

TEST(TableInfoMapper, AutoIncrementFlagsAreReadStrictly)
{
    TTableInfo info = SourceTable({{"id", "integer", ""}});
    info.AutoIncrements.SetValue("id", "maybe");
    TTableInfoMapper mapper;
    EXPECT_THAT([&] { mapper.MapTableInfo(info, "PostgreSQL", "MySQL"); },
                ThrowsMessage<EConvertError>(StrEq("'maybe' is not a valid boolean value")));
}

}  // namespace
}  // namespace corvantis
