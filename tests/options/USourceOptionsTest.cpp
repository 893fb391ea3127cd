/*
 * Checks how the source option classes save to and load from INI files and what they derive from
 * their settings. Table options are saved and then read back through TIniFile, which pins both the
 * key order and the one-based Columns text. Older section keys and a malformed Columns entry are
 * loaded from files written by hand. Query options are checked for statement trimming, caption
 * length and line-end conversion. A many-item set is loaded and saved with an inner table option
 * and a schema choice.
 */
#include "base/UMyIniFile.h"
#include "options/UQuerySourceOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableSourceOptions.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Column indexes are zero-based in memory but written one higher, so 0, 2 and 5 are stored as
// "1|3|6".
TEST(SourceOptions, TableSourceRoundTripWithOneBasedColumns)
{
    TTempDir dir;
    const std::string file = dir.File("a.uld");
    TTableSourceOptions saved;
    saved.SetSchema("public");
    saved.SetItemName("Order Lines");
    saved.MapColumns = true;
    saved.AddColumn(0, "id");
    saved.AddColumn(2, "name");
    saved.AddColumn(5, "price");
    saved.SaveToFile(file, "Load");

    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "Columns", ""), "1|3|6");
    // ReadSection answers keys in the order they were written, so this pins the save order as well
    // as the key names.
    EXPECT_EQ(ini.ReadSection("Load"),
              (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns", "SourceSchema", "ShowViews",
                                        "SourceTable"}));

    TTableSourceOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_EQ(loaded.SelectedColumns, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(loaded.SelectedColumnNames, (std::vector<std::string>{"id", "name", "price"}));
    EXPECT_EQ(loaded.TableName(), "Order Lines");
    EXPECT_TRUE(loaded.IsEqual(saved));
    // IsEqual takes ShowViews into account: changing only that flag after a load makes the two
    // differ.
    loaded.SetShowViews(true);
    EXPECT_FALSE(loaded.IsEqual(saved));
}

TEST(SourceOptions, OlderKeysAndBadColumnsEntry)
{
    TTempDir dir;
    const std::string file = dir.File("old.uld");
    // The "Unload" section uses the keys Schema, Table and UnloadFields, with a quoted comma list
    // of column names, and LoadFromFile is expected to read them in place of the newer keys.
    WriteFileAtomically(file, "[Unload]\r\nSchema=sales\r\nTable=orders\r\nUnloadFields=\"id\",\"order date\"\r\n"
                              "[Load]\r\nColumns=1|x\r\n");
    TTableSourceOptions older;
    older.LoadFromFile(file, "Unload");
    EXPECT_EQ(older.Schema(), "sales");
    EXPECT_EQ(older.TableName(), "orders");
    EXPECT_EQ(older.SelectedColumnNames, (std::vector<std::string>{"id", "order date"}));

    TTableSourceOptions bad;
    // A non-numeric part of Columns is not skipped: it raises EConvertError with the offending
    // text quoted.
    EXPECT_THAT([&] { bad.LoadFromFile(file, "Load"); },
                ThrowsMessage<EConvertError>(StrEq("'x' is not a valid integer value")));
}

TEST(SourceOptions, QueryStatementAndCaption)
{
    struct Case { const char* sql; const char* statement; };
    // Surrounding blanks and one trailing semicolon are removed. With two semicolons only the last
    // goes, leaving "select 1;", and text without a semicolon stays unchanged.
    const Case cases[] = {{" select 1; ", "select 1"}, {"select 1;;", "select 1;"}, {"select 1", "select 1"}};
    for (const auto& c : cases) {
        TQuerySourceOptions query;
        query.SetSql(c.sql);
        EXPECT_EQ(query.ReaderStatement(), c.statement) << c.sql;
    }
    TQuerySourceOptions query;
    // An SQL text of 84 characters is shown whole; at 85 the caption keeps the first 80 and adds "
    // ...".
    query.SetSql(std::string(84, 'q'));
    EXPECT_EQ(query.GetSourceCaption(), std::string(84, 'q'));
    query.SetSql(std::string(85, 'q'));
    EXPECT_EQ(query.GetSourceCaption(), std::string(80, 'q') + " ...");
    // With no name set, ItemName is "Data" for a query.
    EXPECT_EQ(query.ItemName, "Data");
}

TEST(SourceOptions, MultiLineQueryRoundTrip)
{
    TTempDir dir;
    const std::string file = dir.File("q.ulq");
    TQuerySourceOptions saved;
    // The text holds a blank line, a trailing comment and a quoted literal. After the round trip
    // every LF comes back as CR LF, yet IsEqual still answers true against the original.
    saved.SetSql("select a,\n       b\n\nfrom t -- note\nwhere c = 'x'");
    saved.SaveToFile(file, "Load");
    TQuerySourceOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_EQ(loaded.Sql(), "select a,\r\n       b\r\n\r\nfrom t -- note\r\nwhere c = 'x'");
    EXPECT_TRUE(loaded.IsEqual(saved));
}

TEST(SourceOptions, ManyItemsLoadInnerOptionsOnlyWhenTheFileHasThem)
{
    TTempDir dir;
    const std::string withMap = dir.File("with.ula");
    const std::string without = dir.File("without.ula");
    // Only the first file has SelectedItems and MapColumns. The second names its items through
    // TableMaps, where the entry starting with 0 ("skip") does not appear in Items, and its
    // Columns=2 is not loaded into the inner options.
    WriteFileAtomically(withMap, "[Load]\r\nSourceSchema=public\r\nSelectedItems=a,\"b c\"\r\nColumns=2\r\n"
                                 "SelectedColumnNames=x\r\nMapColumns=1\r\n");
    WriteFileAtomically(without, "[Load]\r\nSourceSchema=public\r\nTableMaps=-1#a#a|0#skip#skip|-1#b c#b c\r\n"
                                 "Columns=2\r\n");
    for (const auto& [file, expectMapped] : {std::pair{withMap, true}, std::pair{without, false}}) {
        SCOPED_TRACE(file);
        // The arguments are the item kind, the set type, the inner options and the choice options;
        // the set owns both of the latter.
        TNItemSourceSetOptions set("Table", std::string(kSetTypeNToN), std::make_unique<TTableSourceOptions>(),
                                   std::make_unique<TSchemaChoiceOptions>());
        set.LoadFromFile(file, "Load");
        EXPECT_EQ(set.Items(), (std::vector<std::string>{"a", "b c"}));
        EXPECT_EQ(set.GetItemCount(), 2);
        // IndexOfItem matches without regard to case: "B C" finds "b c" at 1.
        EXPECT_EQ(set.IndexOfItem("B C"), 1);
        EXPECT_EQ(set.SourceOptions().ItemName, "a");   // pointed at the first chosen item
        EXPECT_EQ(set.SourceOptions().MapColumns, expectMapped);
        EXPECT_EQ(set.SourceOptions().SelectedColumns.size(), expectMapped ? 1u : 0u);
        // The set type given to the constructor reaches the inner options as SetType.
        EXPECT_EQ(set.SourceOptions().SetType, "SetTypeNToN");
    }
}

TEST(SourceOptions, ManyItemsRoundTripKeepsKeyOrder)
{
    TTempDir dir;
    const std::string file = dir.File("s.uls");
    auto choice = std::make_unique<TSchemaChoiceOptions>();
    choice->Schema.SourceSchema = "public";
    choice->ItemsOptions.SelectedItems = {"t1", "t 2"};
    TNItemSourceSetOptions saved("Table", std::string(kSetTypeNTo1), std::make_unique<TTableSourceOptions>(),
                                 std::move(choice));
    saved.SaveToFile(file, "Load");
    // The choice's keys are written first (schema, views, items), then the inner table options'
    // keys, then SourceTable.
    EXPECT_EQ(TIniFile(file).ReadSection("Load"),
              (std::vector<std::string>{"SourceSchema", "ShowViews", "SelectedItems", "Columns", "SelectedColumnNames",
                                        "MapColumns", "SourceTable"}));
    // Names holding a blank are quoted in SelectedItems; the others are written bare.
    EXPECT_EQ(TIniFile(file).ReadString("Load", "SelectedItems", ""), "t1,\"t 2\"");
    TNItemSourceSetOptions loaded("Table", std::string(kSetTypeNTo1), std::make_unique<TTableSourceOptions>(),
                                  std::make_unique<TSchemaChoiceOptions>());
    loaded.LoadFromFile(file, "Load");
    EXPECT_TRUE(loaded.Choice().IsEqual(saved.Choice()));
    // After a load, the inner options name the first selected item, and the set's display name is
    // the schema.
    EXPECT_EQ(loaded.SourceOptions().GetItemShortName(), "t1");
    EXPECT_EQ(loaded.GetDisplayName(), "public");
}

}  // namespace
}  // namespace corvantis::test
