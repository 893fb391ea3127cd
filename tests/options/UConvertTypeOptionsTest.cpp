/*
 * Tests TConvertTypeOptions, which splits a conversion kind name such as "TableSetToTable" into a
 * source side and a destination side and derives cardinality flags from them. It also covers the
 * helpers for "...Set" type names, the description text, and saving to and loading from a named
 * section of a session file. Further tests check exact and cross-class comparison, section-header
 * detection in session text, building options straight from a session file, and cloning. Several
 * tests use the WriteFile helper to put fixture text into a temporary directory.
 */
#include "options/UConvertTypeOptions.h"

#include "base/UMyIniFile.h"
#include "options/UConvertMiscOptions.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Writes the fixture text into the temporary directory with WriteFileAtomically and returns the
// full path, so a test can pass that path straight to a loader.
std::string WriteFile(const TTempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.File(name);
    WriteFileAtomically(path, text);
    return path;
}

TEST(ConvertTypeOptions, KindNamesSplitIntoSidesAndCardinality)
{
    struct Case {
        std::string_view kind, source, dest;
        bool oneToOne, nToOne, nToN;
    };
    // The expectations follow one rule: a kind is one-to-one when neither side ends in a set type,
    // N-to-one when only the source does, and N-to-N when both do. "TableToTableSet" has a set
    // only on the destination, so no flag holds. "Nothing" and the empty name yield empty sides,
    // and these still count as one-to-one.
    const Case cases[] = {
        {"TableToTable", "Table", "Table", true, false, false},
        {"QueryToTable", "Query", "Table", true, false, false},
        {"TableSetToTable", "TableSet", "Table", false, true, false},
        {"TableSetToTableSet", "TableSet", "TableSet", false, false, true},
        {"TableToTableSet", "Table", "TableSet", false, false, false},   // fits no cardinality
        {"Nothing", "", "", true, false, false},
        {"", "", "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto options = TConvertTypeOptions::CreateFromConvertType(c.kind);
        EXPECT_EQ(options->ConvertType(), c.kind);
        EXPECT_EQ(options->SourceType(), c.source);
        EXPECT_EQ(options->DestType(), c.dest);
        // A kind name carries no store, so the store type stays empty whatever the kind.
        EXPECT_EQ(options->SourceStoreType(), "");
        EXPECT_EQ(options->IsOneToOne(), c.oneToOne);
        EXPECT_EQ(options->IsNToOne(), c.nToOne);
        EXPECT_EQ(options->IsNToN(), c.nToN);
    }
}

TEST(ConvertTypeOptions, SetTypeHelpers)
{
    EXPECT_TRUE(IsSetType("TableSet"));
    EXPECT_TRUE(IsSetType("SelectFileSet"));
    EXPECT_FALSE(IsSetType("Table"));
    // The check is case-sensitive, so "tableset" is not a set type even though it ends in the
    // letters of "Set".
    EXPECT_FALSE(IsSetType("tableset"));
    EXPECT_EQ(SetBaseType("TableSet"), "Table");
    EXPECT_EQ(SetBaseType("MongoCollectionSet"), "MongoCollection");
    // ItemsWord gives the plural noun for the items of a set; a set of any other kind, such as
    // "TxtSet", is described as "files".
    EXPECT_EQ(ItemsWord("TableSet"), "tables");
    EXPECT_EQ(ItemsWord("MongoCollectionSet"), "collections");
    EXPECT_EQ(ItemsWord("TxtSet"), "files");
}

TEST(ConvertTypeOptions, DescriptionsName)
{
    TConvertTypeOptions options;
    options.SetConvertType("QueryToTable");
    options.SetSourceType("Query");
    options.SetDestType("Table");
    options.SetSourceStoreType("X");
    // The description lists the four fields in a fixed order as "Name: value" pairs joined by ",
    // ". The misc options instead describe themselves by their model class name.
    EXPECT_EQ(options.GetDescription(), "ConvertType: QueryToTable, SourceType: Query, DestType: Table, SourceStoreType: X");
    EXPECT_EQ(TConvertMiscOptions().GetDescription(), "DataConvertModel class TConvertMiscOptions");
}

TEST(ConvertTypeOptions, RoundTripWritesTheKeysInOrderAndComparesExactly)
{
    TTempDir dir;
    const std::string path = dir.File("a.uld");
    // The sides are filled from the kind, so SourceType becomes "TableSet" and DestType becomes
    // "Table" without being set explicitly.
    auto saved = TConvertTypeOptions::CreateFromConvertType("TableSetToTable");
    saved->SetSourceStoreType("Store");
    saved->SaveToFile(path, "Load");
    // The expected bytes show the section header followed by the four keys in a fixed order, with
    // every line ending in CRLF.
    EXPECT_EQ(ReadFileBytes(path), "[Load]\r\nConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\n"
                                   "SourceStoreType=Store\r\n");

    TConvertTypeOptions loaded;
    loaded.LoadFromFile(path, "Load");
    EXPECT_TRUE(loaded.IsEqual(*saved));

    // The comparison is case-sensitive on values, so "store" no longer equals "Store".
    loaded.SetSourceStoreType("store");
    EXPECT_FALSE(loaded.IsEqual(*saved));
}

TEST(ConvertTypeOptions, SavingAgainUpdatesInPlaceAndKeepsOtherKeys)
{
    TTempDir dir;
    // The file already holds a stale DestType, an unrelated key in the same section and a second
    // section; saving must leave the unrelated parts in place.
    const std::string path =
        WriteFile(dir, "a.uld", "[Load]\r\nDestType=Old\r\nSourceTable=orders\r\n[SourceDB]\r\nServer=db\r\n");
    auto options = TConvertTypeOptions::CreateFromConvertType("TableToTable");
    options->SaveToFile(path, "Load");
    options->SaveToFile(path, "Load");
    // DestType is rewritten where it already stood, and SourceTable survives. Missing keys are
    // appended at the end of the Load section, before [SourceDB]. Saving twice adds nothing new,
    // and an empty store type is still written as "SourceStoreType=".
    EXPECT_EQ(ReadFileBytes(path), "[Load]\r\nDestType=Table\r\nSourceTable=orders\r\nConvertType=TableToTable\r\n"
                                   "SourceType=Table\r\nSourceStoreType=\r\n[SourceDB]\r\nServer=db\r\n");
}

TEST(ConvertTypeOptions, ComparingWithAnotherClassIsACastError)
{
    const TConvertTypeOptions options;
    const TConvertMiscOptions misc;
    // Comparing with a different options class throws EConvertError rather than returning false;
    // the message names the target class and the real class.
    EXPECT_THAT([&] { (void)options.IsEqual(misc); },
                ThrowsMessage<EConvertError>(StrEq("Cast Error: TDataConvertModel to TConvertTypeOptions, Real type: "
                                                   "TConvertMiscOptions")));
}

TEST(ConvertTypeOptions, SectionDetectionTestsHeadersInFixedOrderOverTheWholeText)
{
    struct Case {
        std::string_view name, text, section;
    };
    // Headers are matched case-insensitively over the whole text, not line by line, and the result
    // uses fixed capitalisation. The cases show a fixed preference rather than first occurrence:
    // Load beats Convert and Unload, Import beats Export, and Unload beats Convert. This holds
    // even when "[unload]" occurs only inside a value.
    const Case cases[] = {
        {"none", "ConvertType=TableToTable\r\n", ""},
        {"empty", "", ""},
        {"load", "[Load]\r\n", "Load"},
        {"upper case", "[LOAD]\r\n", "Load"},
        {"convert before load", "[Convert]\r\nx=1\r\n[Load]\r\n", "Load"},
        {"unload before load", "[Unload]\r\n[load]\r\n", "Load"},
        {"export and import", "[Export]\r\n[Import]\r\n", "Import"},
        {"only convert", "[convert]\r\n", "Convert"},
        {"inside a value", "[Convert]\r\nSql=select '[unload]'\r\n", "Unload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectSectionInText(c.text), c.section);
    }
    // An unreadable path yields an empty section name instead of throwing.
    EXPECT_EQ(DetectSection("/nonexistent/folder/a.uld"), "");
}

TEST(ConvertTypeOptions, CreateFromSessionFile)
{
    struct Case {
        std::string_view name, text, convertType;   // convertType "-": no object
    };
    // A missing DestType makes creation fail, while an empty ConvertType still loads. In the last
    // case, "[load]" inside a value makes detection pick Load, but no real Load section exists, so
    // the keys are missing and no object is created.
    const Case cases[] = {
        {"load wins over convert", "[Convert]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n"
                                   "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n",
         "TableToTable"},
        {"case-insensitive header", "[LOAD]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                                    "DestType=TableSet\r\n",
         "TableSetToTableSet"},
        {"empty convert type loads", "[Load]\r\nConvertType=\r\nSourceType=Table\r\nDestType=Table\r\n", ""},
        {"missing dest type", "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\n", "-"},
        {"no header", "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n", "-"},
        {"header only in a value", "[Convert]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                                   "Sql=select '[load]'\r\n",
         "-"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto options = TConvertTypeOptions::CreateFromSessionFile(WriteFile(dir, "s.txt", std::string(c.text)));
        if (c.convertType == "-") {
            EXPECT_EQ(options, nullptr);
            continue;
        }
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->ConvertType(), c.convertType);
    }
    // A file that does not exist also gives a null pointer rather than an exception.
    EXPECT_EQ(TConvertTypeOptions::CreateFromSessionFile(dir.File("missing.uld")), nullptr);
}

// The clone keeps the explicit SourceType "Query" even though the kind says "TableSet", fills only
// the empty DestType from the kind, and leaves the original's DestType empty.
TEST(ConvertTypeOptions, CloneFillsOnlyEmptySidesFromTheKind)
{
    TConvertTypeOptions options;
    options.SetConvertType("TableSetToTableSet");
    options.SetSourceType("Query");
    options.SetSourceStoreType("S");
    const auto copy = options.Clone();
    EXPECT_EQ(copy->ConvertType(), "TableSetToTableSet");
    EXPECT_EQ(copy->SourceType(), "Query");
    EXPECT_EQ(copy->DestType(), "TableSet");
    EXPECT_EQ(copy->SourceStoreType(), "S");
    EXPECT_EQ(options.DestType(), "");
}

}  // namespace
}  // namespace corvantis::test
