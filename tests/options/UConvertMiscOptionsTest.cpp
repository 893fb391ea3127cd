/*
 * Checks how the row-selection options and the miscellaneous convert options are saved to and
 * loaded from one INI section of a session file. The tests cover which defaults apply to fresh
 * objects and which apply to keys missing from a file. They also check that VerifyAfterLoad is
 * written only after it has been set, so older files keep their exact bytes. The last test checks
 * which LoadRowsType values limit the rows. Each test writes its files in its own TTempDir.
 */
#include "options/UConvertMiscOptions.h"

#include "base/UMyIniFile.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertTypeOptions.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

TEST(ConvertMiscOptions, RoundTripOfRowSelectionAndMiscOptionsInOneSection)
{
    TTempDir dir;
    const std::string path = dir.File("a.uld");
    auto kind = TConvertTypeOptions::CreateFromConvertType("TableToTable");
    TConvertRowsSelectOptions rows;
    rows.SetLoadRowsType("Part");
    rows.SetLoadRows(100);
    rows.SetSkipRows(10);
    TConvertMiscOptions misc;
    misc.SetErrorsToAllow(7);
    misc.SetLogFile("/tmp/run log.log");
    // All three objects write into the same "Load" section of one file, one after another.
    kind->SaveToFile(path, "Load");
    rows.SaveToFile(path, "Load");
    misc.SaveToFile(path, "Load");

    // ReadSection lists the key names in file order, so the convert-type keys come first, then the
    // row keys, then the misc keys, following the order of the saves above.
    EXPECT_EQ(TIniFile(path).ReadSection("Load"),
              (std::vector<std::string>{"ConvertType", "SourceType", "DestType", "SourceStoreType", "LoadRowsType",
                                        "LoadRows", "SkipRows", "ErrorsToAllow", "LogFile"}));
    TConvertRowsSelectOptions rowsLoaded;
    rowsLoaded.LoadFromFile(path, "Load");
    EXPECT_TRUE(rowsLoaded.IsEqual(rows));
    TConvertMiscOptions miscLoaded;
    miscLoaded.LoadFromFile(path, "Load");
    EXPECT_TRUE(miscLoaded.IsEqual(misc));

    // IsEqual compares the field values, so changing one field after a round trip breaks equality.
    rowsLoaded.SetSkipRows(11);
    EXPECT_FALSE(rowsLoaded.IsEqual(rows));
    miscLoaded.SetLogFile("/tmp/other.log");
    EXPECT_FALSE(miscLoaded.IsEqual(misc));
}

TEST(ConvertMiscOptions, FreshObjectsAndMissingKeysHaveTheirOwnDefaults)
{
    TTempDir dir;
    // A fresh object starts at 0 errors and an empty log file, which differs from what loading
    // gives when the keys are missing.
    const TConvertMiscOptions fresh;
    EXPECT_EQ(fresh.ErrorsToAllow(), 0);
    EXPECT_EQ(fresh.LogFile(), "");

    const std::string path = dir.File("a.uld");
    // The section exists but has no misc keys, and LoadRows is not numeric. The loop checks that
    // this file and a file that does not exist give the same results.
    WriteFileAtomically(path, "[Load]\r\nConvertType=TableToTable\r\nLoadRows=abc\r\n");
    for (const std::string& file : {path, dir.File("missing.uld")}) {
        SCOPED_TRACE(file);
        TConvertMiscOptions misc;
        misc.SetLogFile("x");
        misc.LoadFromFile(file, "Load");
        // A missing ErrorsToAllow loads as 50, not the fresh default of 0. A missing LogFile
        // overwrites the "x" set before the load with "".
        EXPECT_EQ(misc.ErrorsToAllow(), 50);
        EXPECT_EQ(misc.LogFile(), "");

        TConvertRowsSelectOptions rows;
        rows.SetLoadRowsType("Part");
        rows.SetLoadRows(3);
        rows.SetSkipRows(4);
        rows.LoadFromFile(file, "Load");
        // Every value set before the load is replaced. The non-numeric "abc" reads as 0, just like
        // a missing key.
        EXPECT_EQ(rows.LoadRowsType(), "");
        EXPECT_EQ(rows.LoadRows(), 0);
        EXPECT_EQ(rows.SkipRows(), 0);
    }
}

TEST(ConvertMiscOptions, VerifyAfterLoadIsStoredOnceAskedForAndOldFilesKeepTheirBytes)
{
    TTempDir dir;
    const std::string path = dir.File("a.uld");
    // This older file has no VerifyAfterLoad key at all.
    const std::string old = "[Load]\r\nErrorsToAllow=3\r\nLogFile=\r\n";
    WriteFileAtomically(path, old);
    TConvertMiscOptions misc;
    misc.LoadFromFile(path, "Load");
    EXPECT_FALSE(misc.VerifyAfterLoad());
    misc.SaveToFile(path, "Load");
    // With the flag never set, saving writes the file back byte for byte and does not add the key.
    EXPECT_EQ(ReadFileBytes(path), old);

    misc.SetVerifyAfterLoad(true);
    misc.SaveToFile(path, "Load");
    // Once the flag is set, the key is appended at the end of the section with the value 1.
    EXPECT_EQ(ReadFileBytes(path), old + "VerifyAfterLoad=1\r\n");
    TConvertMiscOptions loaded;
    loaded.LoadFromFile(path, "Load");
    EXPECT_TRUE(loaded.VerifyAfterLoad());
    EXPECT_TRUE(loaded.IsEqual(misc));

    // Switched off again, the key stays with its new value.
    loaded.SetVerifyAfterLoad(false);
    // IsEqual takes the flag into account.
    EXPECT_FALSE(loaded.IsEqual(misc));
    loaded.SaveToFile(path, "Load");
    // The key is kept and written as 0 rather than being removed, so the file no longer matches
    // its original bytes.
    EXPECT_EQ(ReadFileBytes(path), old + "VerifyAfterLoad=0\r\n");
}

TEST(ConvertMiscOptions, OnlyPartInAnyCaseLimitsRows)
{
    // Only the whole word "Part", in any case, limits the rows. "Partial" fails, which shows there
    // is no prefix match.
    const std::pair<std::string_view, bool> cases[] = {{"Part", true}, {"PART", true}, {"part", true},
                                                       {"All", false}, {"", false},    {"Partial", false}};
    for (const auto& [type, limits] : cases) {
        SCOPED_TRACE(type);
        TConvertRowsSelectOptions rows;
        rows.SetLoadRowsType(std::string(type));
        EXPECT_EQ(rows.IsPartRows(), limits);
    }
}

}  // namespace
}  // namespace corvantis::test
