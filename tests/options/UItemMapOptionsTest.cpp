// Item maps read from session values, field-map strings and the automatic field map.
#include "options/UItemMapOptions.h"

#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "options/UFieldsMapStringTranslator.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::ThrowsMessage;
using ::testing::StrEq;

std::unique_ptr<TNToNItemMapOptions> LoadMaps(const std::string& load)
{
    TTempDir dir;
    WriteFileAtomically(dir.File("m.ula"), "[Load]\r\n" + load);
    auto options = std::make_unique<TNToNItemMapOptions>();
    options->LoadFromFile(dir.File("m.ula"), "Load");
    return options;
}

TEST(ItemMapOptions, UnselectedEntriesAreSkippedAndPositionsCountSelectedOnes)
{
    TNToNItemMapOptions options;
    options.Items = {{true, "a", "x"}, {false, "b", "y"}, {true, "c", "To Be Created"}};
    EXPECT_EQ(options.GetItemCount(), 2);
    EXPECT_EQ(options.GetOriginIndex(0), 0);
    EXPECT_EQ(options.GetOriginIndex(1), 2);
    EXPECT_THAT([&] { options.GetOriginIndex(2); },
                ThrowsMessage<EConvertError>(StrEq("TNToNItemMapOptions.GetOriginIndex(2)")));

    // Loaded from "TableMaps", an entry with the flag 0 is not kept; "#" stands for ";" in older files.
    for (const char* value : {"-1;a;x|0;b;y|-1;c;to be created", "-1#a#x|0#b#y|-1#c#to be created"}) {
        const auto loaded = LoadMaps(std::string("TableMaps=") + value + "\r\n");
        ASSERT_EQ(loaded->Items.size(), 2u) << value;
        EXPECT_EQ(loaded->Items[1].SourceItem, "c");
        EXPECT_EQ(loaded->Items[1].DestItem, "to be created");
    }
    // Without "TableMaps" the selected names make the items.
    const auto named = LoadMaps("SelectedItems=a,\"b c\"\r\n");
    ASSERT_EQ(named->Items.size(), 2u);
    EXPECT_EQ(named->Items[1].SourceItem, "b c");
    EXPECT_EQ(named->GetItemCount(), 2);
    // A map that is there but empty or wholly unticked converts nothing: the selected names are
    // not a fallback then (with Replace they would empty tables the user unticked).
    for (const char* map : {"TableMaps=\r\n", "TableMaps=0;a;a|0;b;b\r\n"}) {
        const auto unticked = LoadMaps(std::string(map) + "SelectedItems=a,b\r\n");
        EXPECT_EQ(unticked->GetItemCount(), 0) << map;
    }
}

TEST(ItemMapOptions, FieldMapEntriesOfThreeFourAndFiveParts)
{
    const auto entries = ParseFieldMapString("-1;a;x|-1;b;y;%Y-%m-%d|0;c;;;0|-1;d;z;;-1");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].include);
    EXPECT_EQ(entries[0].dest, "x");
    EXPECT_EQ(entries[0].format, "");
    EXPECT_FALSE(entries[0].key);
    EXPECT_EQ(entries[1].format, "%Y-%m-%d");
    EXPECT_FALSE(entries[1].key);
    EXPECT_FALSE(entries[2].include);
    EXPECT_TRUE(entries[3].key);
    EXPECT_EQ(FieldMapStringOf(entries), "-1;a;x;;0|-1;b;y;%Y-%m-%d;0|0;c;;;0|-1;d;z;;-1");
    EXPECT_THAT([] { ParseFieldMapString("-1;a"); },
                ThrowsMessage<EConvertError>(StrEq("Invalid field map entry: \"-1;a\"")));
}

TEST(ItemMapOptions, AutoMapByNameThenUnderscoredThenPosition)
{
    struct Case {
        std::vector<std::string> source, dest, expected;
    };
    const Case cases[] = {
        // Letter case and dotted names.
        {{"Order.Id", " NAME ", "x:y", "extra"}, {"order_id", "name", "X_Y"}, {"order_id", "name", "X_Y", ""}},
        // Equal counts without matching names: by position, names first where they match.
        {{"a", "b", "c"}, {"p", "q", "A"}, {"A", "q", "A"}},
        {{"a", "b"}, {"p", "q"}, {"p", "q"}},
        // Counts differ: unmatched columns stay unmapped.
        {{"a", "b"}, {"p"}, {"", ""}},
    };
    for (const auto& c : cases) {
        const auto rows = AutoMapFields(c.source, c.dest);
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].dest, c.expected[i]) << c.source[i];
            EXPECT_EQ(rows[i].nullIf, c.expected[i].empty() ? "" : "NULL");
        }
    }
}

}  // namespace
}  // namespace corvantis::test
