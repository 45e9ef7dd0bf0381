/*
 * Feeds lines of text to parseNumber and compares the outcome, and for a number the value, with a
 * table. A second test looks at how decimal values that a float cannot hold are rounded.
 */
#include "platform/number_parser.hpp"

#include <cfloat>
#include <gtest/gtest.h>
#include <string>

namespace zevra {
namespace {

using Outcome = ParsedNumber::Outcome;

struct LineCase {
    std::string line;
    Outcome outcome;
    // Compared only when the outcome is a number; the 0 in the other rows merely fills the field.
    float value;
};

TEST(ParseNumber, ReadsEveryNotationAndRefusesTheRest) {
    // A blank line counts as the number 0, and D marks an exponent just as E does. A value too
    // small for a float becomes 0, but one too large is an overflow, kept apart from text that is
    // no number. Hexadecimal, inf and nan are refused, although strtof would take them.
    const LineCase cases[] = {
        {"12", Outcome::number, 12},
        {"-3", Outcome::number, -3},
        {"+4", Outcome::number, 4},
        {"4.", Outcome::number, 4},
        {".5", Outcome::number, 0.5F},
        {"4.0", Outcome::number, 4},
        {"1e1", Outcome::number, 10},
        {"2.5E-1", Outcome::number, 0.25F},
        {"1D2", Outcome::number, 100},
        {"1d+2", Outcome::number, 100},
        {"  7  ", Outcome::number, 7},
        {"\t5", Outcome::number, 5},
        {"", Outcome::number, 0},
        {"   ", Outcome::number, 0},
        {"0.1", Outcome::number, 0.1F},
        {"1e-60", Outcome::number, 0},
        {"3.4028235e38", Outcome::number, FLT_MAX},
        {"1e39", Outcome::overflow, 0},
        {"-1e39", Outcome::overflow, 0},
        {"1e99999", Outcome::overflow, 0},
        {"abc", Outcome::notANumber, 0},
        {"1 2", Outcome::notANumber, 0},
        {"1,2", Outcome::notANumber, 0},
        {"inf", Outcome::notANumber, 0},
        {"nan", Outcome::notANumber, 0},
        {"0x10", Outcome::notANumber, 0},
        {"&H10", Outcome::notANumber, 0},
        {"1e", Outcome::notANumber, 0},
        {"e5", Outcome::notANumber, 0},
        {".", Outcome::notANumber, 0},
        {"+", Outcome::notANumber, 0},
        {"--1", Outcome::notANumber, 0},
        {"5x", Outcome::notANumber, 0},
        {"1.2.3", Outcome::notANumber, 0},
    };
    for (const LineCase& c : cases) {
        const ParsedNumber parsed = parseNumber(c.line);
        EXPECT_EQ(parsed.outcome, c.outcome) << '"' << c.line << '"';
        if (c.outcome == Outcome::number) {
            // The comparison is exact, so "0.1" must give the very float that the compiler makes
            // of 0.1F.
            EXPECT_EQ(parsed.value, c.value) << '"' << c.line << '"';
        }
    }
}

TEST(ParseNumber, RoundsToTheNearestSinglePrecisionValue) {
    // 16777217 lies halfway between two floats and goes to the even one.
    EXPECT_EQ(parseNumber("16777217").value, 16777216.0F);
    // Above 2^24 = 16777216 floats lie 2 apart, so this value is halfway between 16777218 and
    // 16777220. The tie goes to the even significand: 16777220 / 2 = 8388610 is even, 8388609 is
    // odd. Here that means up, in the case above down.
    EXPECT_EQ(parseNumber("16777219").value, 16777220.0F);
    EXPECT_EQ(parseNumber("2.5").value, 2.5F);
}

} // namespace
} // namespace zevra
