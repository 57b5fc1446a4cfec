/*
 * Checks the number formatters against tables of values and expected texts. The formatters share
 * one idea, keeping seven significant digits first and then rounding halves away from zero, but
 * they differ in how they show zero. roundHalfEven stands apart: it returns an int and sends
 * halves to the even neighbour.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace gm {
namespace {

// v is a double, so a literal with the f suffix brings its float error along, which several cases
// rely on.
struct TextCase {
    double v;
    const char* want;
};

// Anything that rounds to zero gives an empty text, so -0.4 leaves no minus sign either.
TEST(Format, WholeRoundsHalfAwayFromZeroAndDropsZero) {
    const TextCase cases[] = {
        {0, ""},          {0.4, ""},         {-0.4, ""},         {0.5, "1"},
        {-0.5, "-1"},     {1.5, "2"},        {2.5, "3"},         {1234.4, "1234"},
        {1234.5f, "1235"}, {-1234.4f, "-1234"}, {-1234.5, "-1235"}, {1e6, "1000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtWhole(c.v), c.want) << c.v;
}

// Digits past the seventh become zeros: 12345678 is rounded to 1234568 tens and reads 12345680.
TEST(Format, WholeKeepsSevenSignificantDigits) {
    const TextCase cases[] = {
        {12345678, "12345680"},
        {16777217.0f, "16777220"},   // stored as 16777216
        {1234567.5, "1234568"},
        // 2.49999976 keeps 2.500000 at seven digits, which then rounds up.
        {2.49999976f, "3"},
        {-98765432, "-98765430"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtWhole(c.v), c.want) << c.v;
}

// The zero before the point goes as well, so 0.25 reads .25. With two decimals, 9.999 rounds to
// 10.00 and loses its empty decimals.
TEST(Format, UpToDropsTrailingAndLeadingZeros) {
    struct Case {
        double v;
        int decimals;
        const char* want;
    };
    const Case cases[] = {
        {0, 2, ""},        {0.25, 2, ".25"},  {0.5, 2, ".5"},     {1, 2, "1"},
        {1.5, 2, "1.5"},   {12.5, 2, "12.5"}, {100, 2, "100"},    {0.125, 2, ".13"},
        {0.004, 2, ""},    {-0.25, 2, "-.25"}, {12.25, 1, "12.3"}, {0.5, 1, ".5"},
        {0.05, 1, ".1"},   {9.999, 2, "10"},
        // The float 0.005f lies just below 0.005 but keeps 0.005 at seven digits.
        {0.005f, 2, ".01"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtUpTo(c.v, c.decimals), c.want) << c.v;
}

// The two decimals always stay. -0.004 rounds to zero and must not read as -0.00%.
TEST(Format, PercentShowsTwoDecimals) {
    const TextCase cases[] = {
        {0, "0.00%"},       {5, "5.00%"},     {12.345f, "12.35%"}, {0.125, "0.13%"},
        {99.999, "100.00%"}, {100, "100.00%"}, {0.004, "0.00%"},    {-0.004, "0.00%"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtPercent2(c.v), c.want) << c.v;
}

// Here zero is written as 0 and the leading zero is kept. 1234.56789 has four digits before the
// point, which leaves three after it.
TEST(Format, PlainKeepsSevenSignificantDigitsWithoutExponent) {
    const TextCase cases[] = {
        {0, "0"},          {2812.5, "2812.5"},     {0.25, "0.25"},        {-0.25, "-0.25"},
        {2500, "2500"},    {123456789, "123456800"}, {1234.56789, "1234.568"}, {0.1f, "0.1"},
        {1e-8, "0.00000001"}, {2.4999998f, "2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtPlain(c.v), c.want) << c.v;
}

// NaN and the infinities give each formatter's own text for zero: empty for two of them, 0.00% for
// the percentage.
TEST(Format, NonFiniteValuesReadAsZero) {
    EXPECT_EQ(fmtWhole(NAN), "");
    EXPECT_EQ(fmtUpTo(INFINITY, 2), "");
    EXPECT_EQ(fmtPercent2(-INFINITY), "0.00%");
}

// 1.5 and 2.5 both give 2. Values beyond int stop at INT_MAX or INT_MIN, infinity does the same,
// and NaN gives 0.
TEST(Format, RoundHalfEven) {
    struct Case {
        double v;
        int want;
    };
    const Case cases[] = {
        {0.5, 0},      {1.5, 2},        {2.5, 2},          {-2.5, -2},      {1234.4, 1234},
        {1234.6, 1235}, {3e9, INT_MAX}, {-3e9, INT_MIN},   {NAN, 0},        {INFINITY, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace gm
