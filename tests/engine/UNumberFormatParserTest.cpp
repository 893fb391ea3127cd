// Number notations: detection from a column's first value and the plain form of every value.
#include "engine/UNumberFormatParser.h"

#include "base/UErrors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using enum TNumberFormat;

// One row of the table below: the parser is built with separator, and format is both the expected
// detection result and the notation passed to ConvertNumber.
struct NumberCase {
    std::string_view value;
    std::string_view separator;   // the regional decimal separator
    TNumberFormat format;
    std::string_view converted;   // the same for parameters and SQL literals
};

// A single comma is ambiguous. With separator ".", "1,234" reads as grouping but "1,5" and "0,125"
// read as a decimal comma, while with "," the same "1,234" is decimal. A trailing minus moves to
// the front, and quotes and currency prefixes are dropped. Upper-case hex digits mean hex, so
// "1E5" is 1*256+14*16+5 = 485, not an exponent, and sixteen F's wrap to -1 as a signed 64-bit
// value. Lower-case "7ff" stays plain.
constexpr NumberCase kNumberCases[] = {
    {"1.234,56", ".", nfNethedland, "1234.56"},
    {"1.234,56", ",", nfNethedland, "1234.56"},
    {"12,5-", ".", nfNethedland, "-12.5"},
    {"12-", ".", nfNethedland, "-12"},
    {"0,125", ".", nfNethedland, "0.125"},
    {"1,5", ".", nfNethedland, "1.5"},
    {"1,234", ".", nfNormal, "1234"},
    {"1,234", ",", nfNethedland, "1.234"},
    {"1,234,567", ",", nfNormal, "1234567"},
    {"1,234,567.89", ".", nfNormal, "1234567.89"},
    // A "." after the comma: the comma groups thousands.
    {"1,234.50", ".", nfNormal, "1234.50"},
    {"1,234.5", ",", nfNormal, "1234.5"},
    {"US$1,234.50", ".", nfDollar, "1234.50"},
    {"-$92,233,720,368,547,758.08", ".", nfDollar, "-92233720368547758.08"},   // PostgreSQL money
    {"$1234.50", ".", nfDollar, "1234.50"},
    {" US$12", ".", nfDollar, "12"},
    {"7FF", ".", nfHex, "2047"},
    {"1E5", ".", nfHex, "485"},
    {"FFFFFFFFFFFFFFFF", ".", nfHex, "-1"},
    {"7ff", ".", nfNormal, "7ff"},
    {"123", ".", nfNormal, "123"},
    {"12.5", ",", nfNormal, "12.5"},
    {"-3.25e4", ".", nfNormal, "-3.25e4"},
    {"'42'", ".", nfNormal, "42"},
    {"\"4200\"", ".", nfNormal, "4200"},
    {"", ".", nfNormal, ""},
    {"NumberLong(42)", ".", nfNumberLong, "42"},
    {"NumberInt(7)", ".", nfNumberInt, "7"},
    {" NumberInt(7)", ".", nfNumberInt, "7"},
    {"yes", ".", nfBoolean, "1"},
    {"Y", ".", nfBoolean, "1"},
    {"true", ".", nfBoolean, "1"},
    {" TRUE ", ".", nfBoolean, "1"},
    {"是", ".", nfBoolean, "1"},
    {"no", ".", nfBoolean, "0"},
    {"N", ".", nfBoolean, "0"},
    {"false", ".", nfBoolean, "0"},
    {"否", ".", nfBoolean, "0"},
};

TEST(NumberFormatParser, DetectsTheNotationAndConvertsToAPlainNumber)
{
    for (const auto& c : kNumberCases) {
        SCOPED_TRACE(std::string(c.value) + " with separator " + std::string(c.separator));
        const TNumberFormatParser parser{std::string(c.separator)};
        const auto format = parser.DetectNumberFormat(std::string(c.value));
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c.format));
        // ConvertNumber gets the expected notation, not the detected one, so a detection miss
        // cannot hide a conversion error. Both targets must give the same text.
        EXPECT_EQ(parser.ConvertNumber(std::string(c.value), c.format, kNumberTargetDB), c.converted);
        EXPECT_EQ(parser.ConvertNumber(std::string(c.value), c.format, kNumberTargetSQL), c.converted);
    }
}

TEST(NumberFormatParser, ColumnFormatAppliesToLaterValues)
{
    const TNumberFormatParser parser{"."};
    // A column first seen with a decimal comma reads "." as a thousands separator.
    EXPECT_EQ(parser.ConvertNumber("2.500", nfNethedland, kNumberTargetDB), "2500");
    // A column already fixed as hex reads lower-case digits too: a*16+b is 10*16+11 = 171.
    EXPECT_EQ(parser.ConvertNumber("ab", nfHex, kNumberTargetDB), "171");
    // Any word not recognised as true becomes 0 under nfBoolean.
    EXPECT_EQ(parser.ConvertNumber("maybe", nfBoolean, kNumberTargetDB), "0");
    // Values that do not fit pass through partly converted for the write to reject.
    EXPECT_EQ(parser.ConvertNumber("12", nfDollar, kNumberTargetDB), "12");
    EXPECT_EQ(parser.ConvertNumber("NumberInt 5", nfNumberInt, kNumberTargetDB), "NumberInt 5");
}

TEST(NumberFormatParser, HexadecimalReadingRaisesOnOtherText)
{
    const TNumberFormatParser parser{"."};
    EXPECT_THAT([&] { parser.ConvertNumber("12G", nfHex, kNumberTargetDB); },
                ThrowsMessage<EConvertError>(StrEq("'12G' is not a valid integer value")));
    EXPECT_THAT([&] { parser.ConvertNumber("", nfHex, kNumberTargetDB); },
                ThrowsMessage<EConvertError>(StrEq("'' is not a valid integer value")));
    // Seventeen hex digits exceed 64 bits and raise, unlike the sixteen F's that gave -1. Empty
    // text raises as well.
    EXPECT_THAT([&] { parser.ConvertNumber("10000000000000000", nfHex, kNumberTargetDB); },
                ThrowsMessage<EConvertError>(StrEq("'10000000000000000' is not a valid integer value")));
}

TEST(NumberFormatParser, TakesTheRegionalSeparatorByDefault)
{
    // Only non-emptiness is checked, since the default separator comes from the machine's regional
    // settings.
    EXPECT_FALSE(TNumberFormatParser().DecimalSeparator().empty());
    EXPECT_EQ(NumberFormatName(nfUndefined), "nfUndefined");
}

}  // namespace
}  // namespace corvantis
