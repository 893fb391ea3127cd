// Text forms of server values: timestamps, times, booleans, bytea, BIT and Windows-1252 text.
#include "db/UUniValueText.h"

#include <gtest/gtest.h>

namespace corvantis {
namespace {

using namespace std::string_literals;

// One timestamp text as a server sends it, whether it carries a zone offset, and the normalised
// text expected.
struct TimestampCase {
    const char* input;
    bool withTimeZone;
    const char* expected;
};

// Offsets move values to UTC: 01:04:05.25-03 becomes 04:04:05.250000, 2020-03-01 00:30+05:30 falls
// back to 2020-02-29 19:00 in a leap year, and second-precision offsets such as +00:53:28 shift
// too. infinity, BC dates and 0001-01-01 00:30+01, which would land before year 1, are kept as
// written.
const TimestampCase kTimestampCases[] = {
    {"2020-01-02 03:04:05", false, "2020-01-02 03:04:05"},
    {"2020-01-02 03:04:05.7", false, "2020-01-02 03:04:05.700000"},
    {"2020-01-02 03:04:05.007", false, "2020-01-02 03:04:05.007000"},
    {"2020-01-02 03:04:05.000001", false, "2020-01-02 03:04:05.000001"},
    {"2020-01-02 03:04:05+00", true, "2020-01-02 03:04:05"},
    {"2020-01-02 01:04:05.25-03", true, "2020-01-02 04:04:05.250000"},
    {"2020-03-01 00:30:00+05:30", true, "2020-02-29 19:00:00"},
    {"2019-12-31 23:59:59-00:00:01", true, "2020-01-01 00:00:00"},
    {"1900-01-01 00:00:00+00:53:28", true, "1899-12-31 23:06:32"},
    {"12345-01-01 00:00:00", false, "12345-01-01 00:00:00"},
    {"infinity", false, "infinity"},
    {"-infinity", true, "-infinity"},
    {"0044-03-15 12:00:00 BC", false, "0044-03-15 12:00:00 BC"},
    {"0001-01-01 00:30:00+01", true, "0001-01-01 00:30:00+01"},
};

TEST(UniValueText, TimestampsGetSixFractionDigitsAndUtc)
{
    for (const auto& c : kTimestampCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(TimestampText(c.input, c.withTimeZone), c.expected);
        if (!c.withTimeZone) {   // the copy-free form gives the same text
            std::string scratch;
            EXPECT_EQ(TimestampView(c.input, scratch), c.expected);
        }
    }
    std::string scratch;
    const char* canonical = "2020-01-02 03:04:05.000001";
    // Text already in the six-digit form comes back as a view of the input itself, with nothing
    // copied into scratch.
    EXPECT_EQ(TimestampView(canonical, scratch).data(), canonical);
    // For odd forms (an empty fraction, seven digits, a T separator or a trailing blank) the view
    // must match TimestampText.
    for (const char* odd : {"2020-01-02 03:04:05.", "2020-01-02 03:04:05.1234567", "2020-01-02T03:04:05",
                            "2020-01-02 03:04:05 "})
        EXPECT_EQ(TimestampView(odd, scratch), TimestampText(odd, false)) << odd;
}

TEST(UniValueText, TimesKeepTheirFractionExactly)
{
    EXPECT_EQ(TimeText("03:04:05"), "03:04:05");
    EXPECT_EQ(TimeText("03:04:05.7"), "03:04:05.700000");
    EXPECT_EQ(TimeText("-838:59:59.5"), "-838:59:59.500000");
    EXPECT_EQ(TimeText("24:00:00"), "24:00:00");
}

TEST(UniValueText, BooleansBytesAndBits)
{
    EXPECT_EQ(PgBoolText("t"), "True");
    EXPECT_EQ(PgBoolText("f"), "False");
    EXPECT_EQ(PgByteaBytes("\\x0aff00"), "\x0a\xff\x00"s);
    EXPECT_EQ(PgByteaBytes("\\x"), "");
    EXPECT_EQ(PgByteaBytes("a\\000\\\\b"), "a\x00\\b"s);  // the old escape output
    // Bit bytes read big-endian: 0x02 * 256 + 0x01 = 513, eight 0xff bytes give 2^64 - 1, and no
    // bytes give 0.
    EXPECT_EQ(BitBytesToDecimal("\x02\x01"s), "513");
    EXPECT_EQ(BitBytesToDecimal("\xff\xff\xff\xff\xff\xff\xff\xff"s), "18446744073709551615");
    EXPECT_EQ(BitBytesToDecimal(""), "0");
}

TEST(UniValueText, Windows1252FallbackForInvalidUtf8)
{
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    // Bytes that are not UTF-8 map through Windows-1252, including its 0x80 to 0x9F range, to
    // UTF-8.
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \x80 \x9F"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8");
}

}  // namespace
}  // namespace corvantis
