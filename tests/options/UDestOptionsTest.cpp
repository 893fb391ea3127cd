/*
 * Tests how destination options are stored in a session section. Load types are written as digits,
 * and the update key only for modes that need one. The DestFields string encodes field name, type,
 * format, NULLIF text and key flag, and parsing also accepts an older "#" separator and three-part
 * entries. A schema container is tested for cleaning item names, telling new items from existing
 * ones, and writing only its own keys when saved inside a destination set.
 */
#include "base/UMyIniFile.h"
#include "options/UDestSetOptions.h"
#include "options/UTableDestOptions.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(DestOptions, LoadTypesAndUpdateKeyAsStored)
{
    TTempDir dir;
    struct Case { const char* mode; const char* stored; bool keyWritten; const char* loaded; };
    // Each row gives the mode, the stored digit, whether UpdateKey is written and the mode read
    // back. The digits run Append 0, Replace 1, Update 2, Upsert 3. An empty mode is stored as 1
    // and comes back as "Replace", and UpdateKey is written only for Update and Upsert.
    const Case cases[] = {{"Append", "0", false, "Append"}, {"Replace", "1", false, "Replace"},
                          {"Update", "2", true, "Update"},   {"Upsert", "3", true, "Upsert"},
                          {"", "1", false, "Replace"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The stored digit and the mode go into the file name, so each case writes its own file;
        // the empty mode gives "d1.uld".
        const std::string file = dir.File(std::string("d") + c.stored + c.mode + ".uld");
        TTableDestOptions saved;
        saved.SetSchema("app");
        saved.SetTableName("orders");
        saved.SetLoadType(c.mode);
        saved.SetUpdateKey("id");
        saved.SaveToFile(file, "Load");
        const TIniFile ini(file);
        EXPECT_EQ(ini.ReadString("Load", "LoadType", "?"), c.stored);
        EXPECT_EQ(ini.ValueExists("Load", "UpdateKey"), c.keyWritten);
        TTableDestOptions loaded;
        loaded.LoadFromFile(file, "Load");
        EXPECT_EQ(loaded.LoadType(), c.loaded);
        EXPECT_EQ(loaded.TableName(), "orders");
        EXPECT_EQ(loaded.Schema(), "app");
    }
}

TEST(DestOptions, DestFieldsRoundTripAndOlderSeparators)
{
    TTempDir dir;
    const std::string file = dir.File("f.uld");
    TTableDestOptions saved;
    saved.AddField({"id", "", "", true});
    saved.AddField({"created", "%Y-%m-%d %H:%i:%s", "NULL", false});
    saved.AddField({"note", "", "n/a", false});
    saved.SaveToFile(file, "Load");
    // Entries are joined by "|" and their parts by ";" in the order name, type, format and NULLIF.
    // Only a key field gets a fifth part "-1", so "id;;;;-1" is a key with empty type, format and
    // NULLIF.
    EXPECT_EQ(TIniFile(file).ReadString("Load", "DestFields", ""),
              "id;;;;-1|created;;%Y-%m-%d %H:%i:%s;NULL|note;;;n/a");
    TTableDestOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_EQ(loaded.KeyFields, std::vector<std::string>{"id"});
    EXPECT_TRUE(loaded.IsEqual(saved));
    loaded.KeyFields.clear();
    // Key fields are part of the comparison, so clearing them makes the options unequal.
    EXPECT_FALSE(loaded.IsEqual(saved));   // a changed key is a changed session

    // A three-part entry after a four-part one does not inherit its format.
    TTableDestOptions mixed;
    // A three-part entry reads its third part as the NULLIF text: "b;int;y" gives an empty format
    // and NULLIF "y".
    mixed.ReadDestFields("a;int;yyyy-mm-dd;x|b;int;y");
    EXPECT_EQ(mixed.FieldFormat(0), "yyyy-mm-dd");
    EXPECT_EQ(mixed.FieldFormat(1), "");
    EXPECT_EQ(mixed.FieldNullIf(1), "y");

    TTableDestOptions hashes;
    hashes.ReadDestFields("a#int#NULL|b#text#-");
    EXPECT_EQ(hashes.FieldNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(hashes.FieldNullIf(1), "-");

    TTableDestOptions broken;
    // An entry of only two parts cannot be parsed and throws EConvertError.
    EXPECT_THAT([&] { broken.ReadDestFields("a;int"); },
                ThrowsMessage<EConvertError>(StrEq("TTableDestOptions.LoadFromFile, Parse Fields Error.")));
}

TEST(DestOptions, SchemaContainerCleansNamesAndStoresOnlyItself)
{
    TTempDir dir;
    const std::string file = dir.File("all.ula");
    auto contain = std::make_unique<TSchemaContainOptions>();
    contain->Schema.DestSchema = "target";
    contain->Batch.LoadType = "Struct Only";
    contain->ExistingTables = {"Orders"};
    // CleanName replaces both backslash and slash with an underscore.
    EXPECT_EQ(contain->CleanName("a\\b/c"), "a_b_c");
    // ExistingTables is matched case-insensitively, so "orders" counts as existing because
    // "Orders" is listed.
    EXPECT_FALSE(contain->IsNewItem("orders"));
    EXPECT_TRUE(contain->IsNewItem("customers"));
    TNItemDestSetOptions saved("Table", std::make_unique<TTableDestOptions>(), std::move(contain));
    saved.SaveToFile(file, "Load");
    // Saving the set writes only the container's DestSchema and LoadType into the section, and the
    // set's display name is the destination schema.
    EXPECT_EQ(TIniFile(file).ReadSection("Load"), (std::vector<std::string>{"DestSchema", "LoadType"}));
    EXPECT_EQ(saved.GetDisplayName(), "target");

    WriteFileAtomically(dir.File("old.ula"), "[Load]\r\nDestSchema=t\r\nLoadType=0\r\n");
    TSchemaContainOptions older;
    older.LoadFromFile(dir.File("old.ula"), "Load");
    // An older file stores the container's load type as a digit, and "0" is read back as
    // "Replace".
    EXPECT_EQ(older.Batch.LoadType, "Replace");
}

}  // namespace
}  // namespace corvantis::test
