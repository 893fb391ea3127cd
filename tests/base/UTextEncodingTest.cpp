/*
 * Tests the text decoding helpers. DecodeTextFile chooses the encoding of raw file bytes by their
 * byte order mark and decodes bytes without a mark that are not UTF-8 as Windows-1252. The UTF-16
 * converters round-trip in both byte orders and keep stray bytes. IsValidUtf8 rejects malformed
 * sequences.
 */
#include "base/UTextEncoding.h"

#include <gtest/gtest.h>

using namespace corvantis;

namespace {

// One decoding case: the raw file bytes and the UTF-8 text expected from them. The name labels a
// failure through SCOPED_TRACE.
struct TDecodeCase {
    std::string_view name;
    std::string bytes;
    std::string expected;
};

// The UTF-16 cases are built with an explicit length because they contain NUL bytes, and a plain
// literal would stop at the first one.
const TDecodeCase kDecodeCases[] = {
    {"plain UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"UTF-8 with BOM", "\xEF\xBB\xBF" "a=1", "a=1"},
    {"Windows-1252", "caf\xE9 \x80 \x9F", "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
    {"unassigned Windows-1252 byte", "\x81", "\xEF\xBF\xBD"},
    {"UTF-16LE with BOM", std::string("\xFF\xFE" "a\0\xE9\0", 6), "a\xC3\xA9"},
    {"UTF-16BE with BOM and a surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
};

}  // namespace

TEST(TextEncoding, DecodesTextFilesByTheirByteOrderMark)
{
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeTextFile(c.bytes), c.expected);
    }
}

TEST(TextEncoding, Utf16RoundTripsEveryPlaneAndKeepsStrayBytes)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    // Each byte order must give back exactly the input text.
    for (const bool bigEndian : {false, true})
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text, bigEndian), bigEndian), text);
    // A byte that starts no valid sequence stands for itself instead of being dropped.
    EXPECT_EQ(Utf8ToUtf16("\xE9", false), std::string("\xE9\0", 2));
    EXPECT_EQ(Utf8CodePoints("\xC3"), std::vector<char32_t>{0xC3});
}

TEST(TextEncoding, RejectsMalformedUtf8)
{
    for (const std::string_view bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(IsValidUtf8(bad));
    }
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));
}
