// Table structures filled from the real servers, and completed from a sample of source rows.
#include "engine/UTableStruct.h"
#include "UDbSidesFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvantis::test {
namespace {

using TTypes = std::vector<std::pair<std::string, TFieldType>>;

// Adds to the two-server fixture a helper that turns a structure into ordered (column, field type)
// pairs, so that a single comparison checks names, order and mapped types together.
class TableStructDb : public TDbSidesTest {
protected:
    // Walks ColumnNames in order and asks FieldTypeOf for each name. The result keeps the
    // structure's column order, which is why the expected lists below are written in table order.
    static TTypes TypesOf(const TTableStruct& structure)
    {
        TTypes types;
        for (const auto& name : structure.ColumnNames)
            types.emplace_back(name, structure.FieldTypeOf(name));
        return types;
    }
};

TEST_F(TableStructDb, FillStructGivesTheDataAccessTypesOfBothServers)
{
    using enum TFieldType;
    // The table lives in the fixture's own schema, Name(). Its columns cover integers, text, exact
    // numbers, dates, timestamps with and without a precision, binary, boolean and fixed-length
    // characters.
    Pg().ExecSQL("create table " + Name() + ".t (i integer, v varchar(20), t text, n numeric(10,2), d date, "
                 "ts timestamp, ts0 timestamp(0), b bytea, f boolean, big bigint, c char(3))");
    TDBTableStruct pg;
    // The factory ties the structure to one server side. DBType() then reports that side
    // ("Postgres" here and "Mysql" for the target factory).
    pg.SetFactory(&SourceFactory());
    pg.SchemaName = Name();
    pg.TableName = "t";
    // FillStruct reads the live table. Afterwards every column is also selected, so
    // SelectedColumnNames equals ColumnNames.
    pg.FillStruct();
    EXPECT_EQ(pg.DBType(), "Postgres");
    // A plain timestamp maps to ftTimeStamp, while timestamp(0), which keeps no fraction, maps to
    // ftDateTime. Text maps to a wide memo and varchar to a wide string.
    EXPECT_EQ(TypesOf(pg), (TTypes{{"i", ftInteger}, {"v", ftWideString}, {"t", ftWideMemo}, {"n", ftBCD},
                                   {"d", ftDate}, {"ts", ftTimeStamp}, {"ts0", ftDateTime}, {"b", ftBlob},
                                   {"f", ftBoolean}, {"big", ftLargeint}, {"c", ftFixedWideChar}}));
    EXPECT_EQ(pg.SelectedColumnNames, pg.ColumnNames);
    // ColumnDBTypes keeps the server's own spelling of the type. PostgreSQL reports varchar(20) as
    // "character varying(20)".
    EXPECT_EQ(pg.ColumnDBTypes.Value("v"), "character varying(20)");
    EXPECT_EQ(pg.ColumnDBTypes.Value("n"), "numeric(10,2)");
    EXPECT_TRUE(pg.IsDateColumn("ts"));
    EXPECT_FALSE(pg.IsDateColumn("v"));

    My().ExecSQL("create table " + Name() + ".t (i int, v varchar(20), dc decimal(10,2), d date, dt datetime, "
                 "dt3 datetime(3), bl blob, tx text, u bigint unsigned, ti tinyint, vb varbinary(8))");
    TDBTableStruct my;
    my.SetFactory(&TargetFactory());
    my.SchemaName = Name();
    my.TableName = "t";
    my.FillStruct();
    EXPECT_EQ(my.DBType(), "Mysql");
    // MySQL mirrors the precision rule: datetime without a fraction gives ftDateTime and
    // datetime(3) gives ftTimeStamp. An unsigned bigint becomes ftFMTBcd and tinyint becomes
    // ftSmallint.
    EXPECT_EQ(TypesOf(my), (TTypes{{"i", ftInteger}, {"v", ftWideString}, {"dc", ftBCD}, {"d", ftDate},
                                   {"dt", ftDateTime}, {"dt3", ftTimeStamp}, {"bl", ftBlob}, {"tx", ftWideMemo},
                                   {"u", ftFMTBcd}, {"ti", ftSmallint}, {"vb", ftVarBytes}}));
    EXPECT_EQ(my.ColumnDBTypes.Value("v"), "varchar(20)");
    EXPECT_EQ(my.ColumnDBTypes.Value("dc"), "decimal(10,2)");

    // Any statement: the names and types of its result, however many columns it repeats.
    pg.FetchFieldNamesAndTypes("select i as x, d, i from " + Name() + ".t where 1=0");
    // The structure's columns are replaced by the result columns of the statement. The alias x
    // keeps the integer type, and "where 1=0" means only the result's shape is needed, not its
    // rows.
    EXPECT_EQ(TypesOf(pg), (TTypes{{"x", ftInteger}, {"d", ftDate}, {"i", ftInteger}}));
    // The server's error text passes through FetchFieldNamesAndTypes, so the test searches it for
    // the PostgreSQL wording.
    const std::string error = ErrorOf([&] { pg.FetchFieldNamesAndTypes("select nothing from " + Name() + ".t"); });
    EXPECT_NE(error.find("column \"nothing\" does not exist"), std::string::npos) << error;
}

// The display form of yyyy-mm-dd in each database type's parser.
TEST(TableStructSample, AutoDetectTakesTheSampleOfTheMappedSourceColumn)
{
    const std::pair<std::string, std::string> types[] = {{"Postgres", "YYYY-MM-DD"}, {"Mysql", "%Y-%m-%d"}};
    // The same steps run once per database type. SCOPED_TRACE names the type in any failure.
    for (const auto& [type, display] : types) {
        SCOPED_TRACE(type);
        TTableStruct structure;
        structure.SetDBType(type);
        // Only "born" is set to detect its format. "fixed" carries an explicit format that the
        // sample must leave untouched.
        structure.SetSelectedColumns({"born", "id", "fixed"});
        structure.DateFormats.SetValue("born", "Auto Detect");
        structure.DateFormats.SetValue("fixed", "%d.%m.%Y");
        const TSampleRows rows = {{"7", "2020-01-02", "x"}, {"8", "2020-01-02", "y"}};
        // The field map sends source column 1 into "born" and source column 0 into "id".
        structure.SourceIndexes = {1, 0, 2};
        // Detection is pending while some column still says "Auto Detect". Once the sample has
        // been read it is no longer needed.
        EXPECT_TRUE(structure.NeedsSampleDetection());
        // "born" is selected column 0, and SourceIndexes[0] = 1, so it reads "2020-01-02" from
        // both rows. It gets the display form of yyyy-mm-dd for the current type.
        structure.ReadSourceSample(rows);
        EXPECT_EQ(structure.DateFormats.Value("born"), display);
        EXPECT_EQ(structure.DateFormats.Value("fixed"), "%d.%m.%Y");
        EXPECT_FALSE(structure.NeedsSampleDetection());

        // Without a field map, selected column i is fed by source column i.
        structure.DateFormats.SetValue("born", "auto detect");
        // With the map empty, "born" (selected index 0) reads source column 0, which here holds
        // the date text.
        structure.SourceIndexes.clear();
        structure.ReadSourceSample({{"2020-01-02", "7", "x"}});
        EXPECT_EQ(structure.DateFormats.Value("born"), display);
    }
}

TEST(TableStructSample, FieldTypesGuessedFromTheSample)
{
    using enum TFieldType;
    TTableStruct structure;
    structure.SetSelectedColumns({"whole", "real", "long", "text", "when", "stamp"});
    const std::string longText(300, 'x');
    // Empty strings and "N/A" do not decide a column's type. For example, "whole" sees "1" and "2"
    // and stays an integer even though its other rows hold "N/A" and "". "text" mixes "a", "b" and
    // "1", so it stays a string.
    structure.ReadSourceSampleForFieldTypes({{"1", "1.5", "a", "a", "2020-01-02", "2020-01-02 03:04:05.123"},
                                             {"2", "2", longText, "b", "2020-01-03", "2020-01-02 03:04:05.456"},
                                             {"N/A", "", "", "1", "", ""},
                                             {"", "N/A", "", "", "", ""}});
    const std::vector<std::pair<std::string, TFieldType>> expected = {
        {"whole", ftInteger}, {"real", ftFloat},    {"long", ftMemo},
        {"text", ftString},   {"when", ftDateTime}, {"stamp", ftTimeStamp}};
    for (const auto& [column, type] : expected)
        EXPECT_EQ(FieldTypeName(structure.FieldTypeOf(column)), FieldTypeName(type)) << column;

    // The database parsers name fractions otherwise in their display forms; the layout decides.
    TTableStruct mysql;
    mysql.SetDBType("Mysql");
    mysql.SetSelectedColumns({"stamp", "when"});
    // Under the Mysql type, the ".123" fraction still makes a timestamp and whole seconds make a
    // datetime, the same as with no type set.
    mysql.ReadSourceSampleForFieldTypes({{"2020-01-02 03:04:05.123", "2020-01-02 03:04:05"}});
    EXPECT_EQ(mysql.FieldTypeOf("stamp"), ftTimeStamp);
    EXPECT_EQ(mysql.FieldTypeOf("when"), ftDateTime);

    // A value beyond 32 bits is no integer column; an all-empty column stays text.
    structure.SetSelectedColumns({"big", "empty"});
    // 3000000000 is above 2147483647, so "big" is guessed as float. "empty" has only "" and "N/A",
    // so it stays text. Setting a new selection replaces the columns of the earlier sample.
    structure.ReadSourceSampleForFieldTypes({{"3000000000", ""}, {"1", "N/A"}});
    EXPECT_EQ(structure.FieldTypeOf("big"), ftFloat);
    EXPECT_EQ(structure.FieldTypeOf("empty"), ftString);
}

TEST(TableStructSample, ASelectedColumnBeyondTheSampleIsAnError)
{
    TTableStruct structure;
    structure.SetSelectedColumns({"a", "b", "c"});
    structure.DateFormats.SetValue("c", "auto detect");
    // The single row has two columns, so selected column "c" at index 2 has no source. The message
    // compares the index with the count minus one, the highest valid index.
    const TSampleRows rows = {{"1", "2"}};
    EXPECT_EQ(ErrorOf([&] { structure.ReadSourceSample(rows); }),
              "TTableStruct.ReadSourceSample, FieldName: c FieldIndex: 2 >  Source Column Count: 2 - 1");
    // Each of the three sample readers runs the same bounds check and puts its own method name in
    // the message.
    EXPECT_EQ(ErrorOf([&] { structure.ReadSourceSampleForToFile(rows); }),
              "TTableStruct.ReadSourceSampleForToFile, FieldName: c FieldIndex: 2 >  Source Column Count: 2 - 1");
    EXPECT_EQ(ErrorOf([&] { structure.ReadSourceSampleForFieldTypes(rows); }),
              "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: c FieldIndex: 2 >  Source Column Count: 2 - 1");
    // A field map pointing past the sample is caught the same way.
    structure.SetSelectedColumns({"a"});
    // The map sends "a" to source column 5. The message reports the mapped index 5, not the
    // selected index 0.
    structure.SourceIndexes = {5};
    EXPECT_EQ(ErrorOf([&] { structure.ReadSourceSampleForFieldTypes(rows); }),
              "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: a FieldIndex: 5 >  Source Column Count: 2 - 1");
}

}  // namespace
}  // namespace corvantis::test
