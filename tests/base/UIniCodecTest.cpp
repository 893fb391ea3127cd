/*
 * Checks the text codecs used in session files. These cover comma lists that quote items
 * containing blanks, commas or quotes and double any inner quotes, bar lists, map values whose '#'
 * separators become ';', escaped line breaks, and boolean text.
 */
#include "base/UIniCodec.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using TItems = std::vector<std::string>;

TEST(IniCodec, CommaListQuotesOnlyWhatNeedsIt)
{
    // Each case is checked in both directions, so empty items and an empty list must survive a
    // write followed by a read.
    struct Case { TItems items; std::string text; };
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"public.orders", "my table", "x,y", "say \"hi\""}, "public.orders,\"my table\",\"x,y\",\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommaListToText(c.items), c.text);
        EXPECT_EQ(CommaListFromText(c.text), c.items);
    }
}

TEST(IniCodec, CommaListReadingAlsoSplitsAtUnquotedBlanks)
{
    // Reading is looser than writing: an unquoted blank splits like a comma, blanks around items
    // are dropped, and a trailing comma adds an empty item.
    EXPECT_EQ(CommaListFromText("a b, c"), (TItems{"a", "b", "c"}));
    EXPECT_EQ(CommaListFromText("  \"x y\" , z,"), (TItems{"x y", "z", ""}));
}

TEST(IniCodec, BarListAndMapEntries)
{
    EXPECT_EQ(BarListToText({"1", "3", "4"}), "1|3|4");
    EXPECT_EQ(BarListFromText(" 1|3|4 "), (TItems{"1", "3", "4"}));
    EXPECT_TRUE(BarListFromText("").empty());
    // Every '#' becomes ';' only when the value contains no ';' at all.
    EXPECT_EQ(NormalizeMapValue("-1#id#id|0#x#"), "-1;id;id|0;x;");
    EXPECT_EQ(NormalizeMapValue("-1;a#b;c"), "-1;a#b;c");   // a ";" anywhere keeps every "#"
    EXPECT_EQ(MapEntryFields("-1;src;dst;;0"), (TItems{"-1", "src", "dst", "", "0"}));
}

TEST(IniCodec, LineBreaksAndBooleans)
{
    // Each kind of break becomes {<br>}, and every {<br>} reads back as \r\n, so a bare \n or \r
    // does not round-trip exactly.
    EXPECT_EQ(EscapeLineBreaks("a\r\nb\nc\rd"), "a{<br>}b{<br>}c{<br>}d");
    EXPECT_EQ(UnescapeLineBreaks("a{<br>}{<br>}b"), "a\r\n\r\nb");
    struct Case { const char* text; bool expected; };
    // Any nonzero integer is true, with surrounding blanks allowed, and true or false match in any
    // case. Other text gives the default, which is false unless one is passed.
    const Case cases[] = {{"-1", true}, {"0", false}, {"1", true}, {"True", true}, {"false", false},
                          {"TRUE", true}, {" 7 ", true}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToBool(c.text), c.expected);
    }
    EXPECT_TRUE(TextToBool("maybe", true));
    // Maps store true as -1.
    EXPECT_EQ(MapBoolToText(true), "-1");
    EXPECT_EQ(MapBoolToText(false), "0");
}

}  // namespace
}  // namespace corvantis::test
