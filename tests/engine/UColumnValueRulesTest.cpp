// Whether a number keeps within a column's digits: every notation the readers hand over.
#include "engine/UColumnValueRules.h"

#include <gtest/gtest.h>

#include <string_view>

namespace corvantis {
namespace {

struct FitCase {
    std::string_view number;
    std::string_view typeText;
    bool fits;
};

constexpr FitCase kFitCases[] = {
    {"12345678.12", "decimal(10,2)", true},
    {"123456789.12", "decimal(10,2)", false},
    {"-0012345678.1200", "numeric(10,2)", true},   // leading and trailing zeros are not digits kept
    {"+1.125", "decimal(10,2)", false},
    {".5", "decimal(3,1)", true},
    {"5.", "decimal(1,0)", true},
    {"0.000", "decimal(1,0)", true},
    {"-0", "int", true},
    {"1.5", "int", false},
    {"12.000", "int", true},
    {"99999999999999999999", "bigint", true},   // too large for the server: its own error tells
    {"1.5e2", "decimal(3,0)", true},
    {"1.5e3", "decimal(3,0)", false},
    {"15e-1", "decimal(2,1)", true},
    {"1.5e-2", "decimal(12,2)", false},
    {"1E2", "decimal(3,0)", true},
    {"1e200000", "decimal(65,30)", false},   // an exponent far beyond any column
    {"0e200000", "decimal(1,0)", true},
    {"1.2.3", "decimal(2,0)", true},            // not a plain number: the caller refuses it
    {"12abc", "decimal(1,0)", true},
    {"", "decimal(1,0)", true},
    {"-", "decimal(1,0)", true},
};

TEST(ColumnValueRules, NumberFitsCountsTheSignificantDigitsOnEachSideOfThePoint)
{
    for (const FitCase& c : kFitCases) {
        const auto limits = NumberLimitsOf(c.typeText);
        ASSERT_TRUE(limits) << c.typeText;
        EXPECT_EQ(NumberFits(c.number, *limits), c.fits) << c.number << " in " << c.typeText;
    }
}

}  // namespace
}  // namespace corvantis
