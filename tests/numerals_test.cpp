/*
 * Draws numbers on blank screens with drawNumeral and compares the pixels that come out with
 * counts and positions written down by hand. numeralPixels turns a drawn screen into offsets from
 * the cell's top left corner, so sets taken from two different cells can be compared directly. The
 * checks on repeated drawing and on a painted background read the screen itself, because a set of
 * offsets holds no colours.
 */
#include "graphics/numerals.hpp"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace zevra {
namespace {

using Cell = std::pair<int, int>; // (dx, dy)

// The pixels a numeral sets, as cell offsets; everything set must be yellow and inside the cell.
std::set<Cell> numeralPixels(int number, NumeralCell cell) {
    // The scan below takes any non-zero pixel for part of the numeral, so the screen has to start
    // out all 0.
    Screen screen;
    drawNumeral(screen, number, cell);
    std::set<Cell> set;
    // The whole screen is scanned, not just the cell, so a stray pixel shows up as an offset
    // outside 0 to 8 or 0 to 10.
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (screen.pixel(x, y) != 0) {
                EXPECT_EQ(screen.pixel(x, y), numeralColour);
                set.insert({x - cell.topLeft.x, y - cell.topLeft.y});
            }
        }
    }
    return set;
}

struct NumeralCase {
    int number;
    // The total catches a wrong pixel that the two sample lists below do not name.
    std::size_t pixels;
    std::set<Cell> mustSet;
    std::set<Cell> mustNotSet;
};

// The six open corners of the digit box.
const std::set<Cell> corners = {{3, 0}, {8, 0}, {3, 5}, {8, 5}, {3, 10}, {8, 10}};

TEST(Numerals, SetThePixelsOfTheirStrokes) {
    // The counts follow from the strokes: a stroke of the digit box is 4 pixels and the tens bar
    // 11, so 8 has 7 * 4 = 28 and 10 has 11 + 6 * 4 = 35.
    const NumeralCase cases[] = {
        {1, 11, {{5, 0}, {5, 10}}, {{3, 0}, {8, 0}, {3, 5}, {8, 5}, {4, 0}, {6, 5}}},
        {2, 20, {{8, 1}, {3, 6}}, corners},
        {3, 20, {{8, 1}, {8, 6}}, corners},
        {4, 16, {{3, 1}, {8, 9}}, {{3, 0}, {8, 0}, {8, 10}, {4, 0}, {4, 10}}},
        {5, 20, {{3, 1}, {8, 6}}, corners},
        {6, 24, {{4, 0}, {3, 6}}, corners},
        {7, 12, {{4, 0}, {8, 9}}, {{3, 1}, {4, 5}, {4, 10}}},
        {8, 28, {{4, 5}, {3, 9}}, corners},
        {9, 24, {{4, 10}, {3, 1}}, {{3, 6}, {3, 0}}},
        {10, 35, {{0, 0}, {0, 10}, {3, 6}}, {{4, 5}, {1, 0}, {2, 0}}},
        {11, 22, {{0, 5}, {8, 0}, {8, 5}, {8, 10}}, {{1, 5}, {3, 5}, {4, 0}, {7, 10}}},
        {12, 31, {{0, 0}, {3, 6}}, corners},
        {13, 31, {{0, 0}, {8, 6}}, corners},
        {14, 30, {{8, 0}, {3, 0}, {8, 10}}, {{8, 5}, {3, 5}, {3, 10}, {4, 0}}},
        {15, 31, {{0, 0}, {3, 1}}, corners},
    };
    for (const NumeralCase& c : cases) {
        const std::set<Cell> set = numeralPixels(c.number, holeNumeralCell);
        EXPECT_EQ(set.size(), c.pixels) << c.number;
        for (const Cell& p : set) {
            EXPECT_TRUE(p.first >= 0 && p.first <= 8 && p.second >= 0 && p.second <= 10)
                << c.number;
            EXPECT_TRUE(p.first != 1 && p.first != 2) << c.number << " uses column " << p.first;
        }
        for (const Cell& p : c.mustSet) {
            EXPECT_TRUE(set.contains(p)) << c.number << " misses " << p.first << "," << p.second;
        }
        for (const Cell& p : c.mustNotSet) {
            EXPECT_FALSE(set.contains(p)) << c.number << " sets " << p.first << "," << p.second;
        }
    }
}

TEST(Numerals, OneIsABarInColumnFiveAndElevenTwoFullBars) {
    std::set<Cell> bar;
    for (int dy = 0; dy <= 10; ++dy) {
        bar.insert({5, dy});
    }
    EXPECT_EQ(numeralPixels(1, holeNumeralCell), bar);
    std::set<Cell> eleven;
    for (int dy = 0; dy <= 10; ++dy) {
        eleven.insert({0, dy});
        eleven.insert({8, dy});
    }
    EXPECT_EQ(numeralPixels(11, holeNumeralCell), eleven);
}

TEST(Numerals, BothCellsShowTheSamePattern) {
    EXPECT_EQ(holeNumeralCell.topLeft.x - pegNumeralCell.topLeft.x, 112);
    EXPECT_EQ(holeNumeralCell.topLeft.y - pegNumeralCell.topLeft.y, 123);
    for (int number = 1; number <= 15; ++number) {
        EXPECT_EQ(numeralPixels(number, holeNumeralCell), numeralPixels(number, pegNumeralCell))
            << number;
    }
}

TEST(Numerals, DrawingTwiceChangesNothingAndOthersDrawNothing) {
    for (int number = 1; number <= 15; ++number) {
        Screen once;
        drawNumeral(once, number, holeNumeralCell);
        // The second drawing starts from the finished numeral; drawing by XOR would erase it and
        // fail here.
        Screen twice = once;
        drawNumeral(twice, number, holeNumeralCell);
        EXPECT_EQ(once.pixels(), twice.pixels()) << number;
    }
    for (int number : {0, 16, -1, 100}) {
        EXPECT_TRUE(numeralPixels(number, holeNumeralCell).empty()) << number;
    }
}

TEST(Numerals, KeepWhatIsBeneathThePixelsTheyDoNotUse) {
    Screen screen;
    // The box covers the peg cell, whose corner is at (203, 47), so unset pixels must still read
    // 3.
    screen.fillBox({200, 45}, {215, 60}, 3);
    drawNumeral(screen, 8, pegNumeralCell);
    EXPECT_EQ(screen.pixel(203, 47), 3);  // no tens bar
    EXPECT_EQ(screen.pixel(206, 47), 3);  // an open corner
    EXPECT_EQ(screen.pixel(207, 47), 14); // segment a
}

} // namespace
} // namespace zevra
