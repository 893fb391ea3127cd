// Destination options against a real MariaDB table: structure, default fields and the writer.
#include "engine/UDataWriter.h"
#include "options/UTableDestOptions.h"
#include "support/UTempDir.h"
#include "../engine/UDbSidesFixture.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using TNames = std::vector<std::string>;

class DestOptionsDb : public TDbSidesTest {
protected:
    void SetUp() override
    {
        TDbSidesTest::SetUp();
        // When the fixture is skipped or its setup already failed, there is no usable database, so
        // table creation is not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table spans int, varchar, date, datetime, time and decimal columns, so the default
        // field formats can be checked per column type.
        My().ExecSQL("create table " + Name() + ".d (id int primary key, name varchar(30), born date, "
                     "seen datetime(3), at time, amount decimal(8,2))");
    }
};

TEST_F(DestOptionsDb, RefreshFillsTheStructureAndDefaultFieldsKeepDetectionForDatesOnly)
{
    TTableDestOptions options;
    options.SetSchema(Name());
    options.SetTableName("d");
    options.SetLoadType("Upsert");
    options.SetUpdateKey("id");
    // Refresh reads the table from MariaDB, which the structure reports as "Mysql". It also copies
    // the load type into ImportMode and the update key into KeyField.
    options.Refresh();
    // This is a reference, so the later checks see what each further Refresh writes into the same
    // structure.
    const TDBTableStruct& structure = options.TableStruct();
    EXPECT_EQ(structure.DBType(), "Mysql");
    EXPECT_EQ(structure.ColumnNames, (TNames{"id", "name", "born", "seen", "at", "amount"}));
    EXPECT_EQ(structure.SelectedColumnNames, structure.ColumnNames);
    EXPECT_EQ(structure.ColumnDBTypes.Value("name"), "varchar(30)");
    EXPECT_EQ(structure.FieldTypeOf("seen"), TFieldType::ftTimeStamp);
    EXPECT_EQ(structure.ImportMode, "Upsert");
    EXPECT_EQ(structure.KeyField, "id");

    options.FillDefaultFields();
    EXPECT_EQ(options.FieldNames, structure.ColumnNames);
    TNames formats;
    for (int i = 0; i < options.FieldCount(); ++i)
        formats.push_back(options.FieldFormat(i));
    // Only the date, datetime and time columns get the "auto detect" format by default; every
    // other column gets an empty format.
    EXPECT_EQ(formats, (TNames{"", "", "auto detect", "auto detect", "auto detect", ""}));

    // Chosen fields go into the structure with their formats and NULLIF texts.
    options.ClearFields();
    options.AddField({"amount", "", "N/A", false});
    options.AddField({"born", "%d.%m.%Y", "", false});
    options.Refresh();
    EXPECT_EQ(structure.SelectedColumnNames, (TNames{"amount", "born"}));
    EXPECT_EQ(structure.DateFormats.Value("born"), "%d.%m.%Y");
    EXPECT_EQ(structure.NullIfs.Value("amount"), "N/A");

    options.SetTableName("missing");
    // For an unknown table, Refresh throws, and the message contains the table name.
    EXPECT_NE(ErrorOf([&] { options.Refresh(); }).find("missing"), std::string::npos);
    options.SetTableName("  ");
    // A blank table name does not throw: the structure comes back empty, and ImportMode is
    // "Replace" even though the load type was set to Upsert.
    options.Refresh();
    EXPECT_TRUE(options.TableStruct().ColumnNames.empty());
    EXPECT_EQ(options.TableStruct().ImportMode, "Replace");
}

TEST_F(DestOptionsDb, PrepareWriterChoosesTheDatabaseOrTheSqlFile)
{
    TTableDestOptions options;
    options.SetSchema(Name());
    options.SetTableName("d");
    // Without a SQL file name the writer goes to the database; setting a file switches to the
    // SQL-file writer, and clearing it to an empty string switches back.
    options.PrepareConvert();
    EXPECT_EQ(options.DataWriter().ClassName(), "TMysqlWriter");

    TTempDir dir;
    options.SetSqlFileName(dir.File("rows.sql"));
    options.PrepareConvert();
    EXPECT_EQ(options.DataWriter().ClassName(), "TSqlWriter");
    options.SetSqlFileName("");
    options.PrepareConvert();
    EXPECT_EQ(options.DataWriter().ClassName(), "TMysqlWriter");
}

}  // namespace
}  // namespace corvantis::test
