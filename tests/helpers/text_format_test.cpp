/*
 * Checks the text forms of floats and bools. Tables pin exact strings, while a property test
 * compares random floats with what the standard charconv functions produce. Round2 is checked both
 * as a number and through the text FormatFloat gives for it.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "helpers/text_format.h"

namespace {

using helpers::FormatFloat;
using helpers::FormatFloat2;
using helpers::Round2;

struct FloatCase {
    float value;
    const char* text;
};

class ShortestFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ShortestFloat, PrintsTheShortestText) { EXPECT_EQ(helpers::FormatFloat(GetParam().value), GetParam().text); }

// The switch to exponent form does not follow size alone: 12345678 stays plain although it is
// larger than 1e7, which becomes 1E+07. At the small end 0.0001 stays plain and 0.00001 becomes
// 1E-05. Negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestFloat,
    ::testing::Values(FloatCase{7.0f, "7"}, FloatCase{2.5f, "2.5"}, FloatCase{0.0f, "0"}, FloatCase{-0.0f, "-0"},
                      FloatCase{-4.0f, "-4"}, FloatCase{0.1f, "0.1"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      FloatCase{66.67f, "66.67"}, FloatCase{100.0f, "100"}, FloatCase{996004.0f, "996004"},
                      FloatCase{1234567.0f, "1234567"}, FloatCase{12345678.0f, "12345678"},
                      FloatCase{1e7f, "1E+07"}, FloatCase{1.5e10f, "1.5E+10"}, FloatCase{0.0001f, "0.0001"},
                      FloatCase{0.00001f, "1E-05"}, FloatCase{-2.5e-7f, "-2.5E-07"}, FloatCase{3.4028235e38f, "3.4028235E+38"}));

TEST(ShortestFloatProperty, ReadsBackAsTheSameFloat) {
    // The fixed seed gives the same bit patterns on each run, so a failing value can be
    // reproduced.
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t b = bits(gen);
        float v;
        std::memcpy(&v, &b, sizeof v);
        // Random bits also form infinities and NaN; NaN never equals itself, so the round trip
        // check could not hold for it.
        if (!std::isfinite(v)) continue;
        std::string text = helpers::FormatFloat(v);
        float back = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(back, v) << text;
        char shortest[64];
        auto end = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
        // Significant digits alone, without sign, point or exponent: 1.5e+10 gives 15.
        std::string digits;
        for (char* p = shortest; p < end && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        std::string ours;
        for (char c : text.substr(0, text.find('E')))
            if (c >= '0' && c <= '9') ours += c;
        // Leading zeros carry no precision: 0.0001 yields 00001 and is cut to 1. For zero itself
        // the search finds nothing, and the min keeps its one digit.
        ours.erase(0, std::min(ours.find_first_not_of('0'), ours.size() - 1));
        while (ours.size() > 1 && ours.back() == '0') ours.pop_back();
        ASSERT_EQ(ours, digits) << text;  // no more digits than the shortest form needs
    }
}

// The float nearest 2.675 lies just below it, yet 2.68 is expected, so rounding the exact binary
// value would fail. Halves go away from zero, and -0.001 loses its sign.
TEST(FormatFloat2, KeepsTwoDecimals) {
    const FloatCase cases[] = {{0.0f, "0.00"},    {4.0f, "4.00"},      {0.5f, "0.50"},   {2.675f, "2.68"},
                               {0.005f, "0.01"},  {0.0049f, "0.00"},   {99.995f, "100.00"}, {66.666664f, "66.67"},
                               {-1.005f, "-1.01"}, {-0.001f, "0.00"},  {1234.5f, "1234.50"}, {0.125f, "0.13"}};
    for (const FloatCase& c : cases) EXPECT_EQ(helpers::FormatFloat2(c.value), c.text) << c.value;
}

TEST(Round2, RoundsThroughTheText) {
    EXPECT_EQ(helpers::Round2(4.0f), 4.0f);
    EXPECT_EQ(helpers::Round2(200.0f / 3.0f), 66.67f);
    EXPECT_EQ(helpers::FormatFloat(helpers::Round2(200.0f / 3.0f)), "66.67");
    EXPECT_EQ(helpers::FormatFloat(helpers::Round2(50.0f)), "50");
    EXPECT_EQ(helpers::Round2(2.675f), 2.68f);
    // Whole numbers up to 18962 must come back exactly, with no drift from the trip through text.
    for (int q = 1; q <= 19 * 998; q += 7) ASSERT_EQ(helpers::Round2(static_cast<float>(q)), static_cast<float>(q));
}

TEST(FormatBool, TitleCase) {
    EXPECT_STREQ(helpers::FormatBool(true), "True");
    EXPECT_STREQ(helpers::FormatBool(false), "False");
}

}  // namespace
