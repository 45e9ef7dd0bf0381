/*
 * The jump table is compared with jumps derived independently from row and column coordinates, so
 * a mistyped rule cannot confirm itself. Lookups, landing lists and changes to a board are then
 * checked against cases written out by hand and against the totals the table implies.
 */
#include "rules/board.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace zevra {
namespace {

using Triple = std::tuple<int, int, int>;

// Every jump worked out from the triangle itself: three consecutive holes along a row, a left
// slant or a right slant, both ways.
std::set<Triple> jumpsFromGeometry() {
    // The rows above row r hold r * (r - 1) / 2 holes, so row 4, column 2 is hole 6 + 2 = 8.
    auto number = [](int r, int c) { return r * (r - 1) / 2 + c; };
    auto valid = [](int r, int c) { return r >= 1 && r <= 5 && c >= 1 && c <= r; };
    // Three directions are enough because each line is inserted both ways: going down from hole 1
    // gives 1, 2, 4 and also 4, 2, 1.
    const int directions[3][2] = {{0, 1}, {1, 0}, {1, 1}};
    std::set<Triple> jumps;
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= r; ++c) {
            for (const auto& d : directions) {
                // Only the far end needs the check; when both ends lie on the triangle, the hole
                // between them does too.
                if (valid(r + 2 * d[0], c + 2 * d[1])) {
                    const int a = number(r, c);
                    const int b = number(r + d[0], c + d[1]);
                    const int z = number(r + 2 * d[0], c + 2 * d[1]);
                    jumps.insert({a, b, z});
                    jumps.insert({z, b, a});
                }
            }
        }
    }
    return jumps;
}

TEST(JumpTable, HoldsExactlyTheJumpsOfTheTriangle) {
    std::set<Triple> table;
    for (const JumpRule& rule : jumpTable) {
        table.insert({rule.from, rule.over, rule.to});
    }
    // A set drops repeats, so a size equal to the table's length shows that no two rules are the
    // same.
    EXPECT_EQ(table.size(), 36u) << "a rule is listed twice";
    EXPECT_EQ(table, jumpsFromGeometry());
}

TEST(JumpTable, IsGroupedByDestinationWithEveryReverse) {
    for (std::size_t i = 1; i < jumpTable.size(); ++i) {
        EXPECT_LE(jumpTable[i - 1].to, jumpTable[i].to) << "rule " << i;
    }
    for (const JumpRule& rule : jumpTable) {
        EXPECT_EQ(findJump(static_cast<float>(rule.to), static_cast<float>(rule.from)),
                  (JumpRule{rule.to, rule.over, rule.from}));
    }
}

TEST(LandingHoles, MatchTheTableOfSources) {
    // The empty list at index 0 lets a hole's number serve as its index.
    const std::vector<std::vector<int>> expected = {
        {},      {4, 6}, {7, 9}, {8, 10}, {1, 6, 11, 13}, {12, 14},       {1, 4, 13, 15}, {2, 9},
        {3, 10}, {2, 7}, {3, 8}, {4, 13}, {5, 14},        {4, 6, 11, 15}, {5, 12},        {6, 13},
    };
    std::size_t total = 0;
    for (int from = 1; from <= holeCount; ++from) {
        const LandingHoles list = landingHoles(from);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()),
                  expected[static_cast<std::size_t>(from)])
            << "hole " << from;
        total += list.size();
    }
    // Each jump is one landing, so a sum of 36 shows that the limit of four per hole cut none off.
    EXPECT_EQ(total, 36u);
}

struct LookupCase {
    float from;
    float to;
    std::optional<JumpRule> rule;
};

TEST(FindJump, AnswersTypedNumbers) {
    // The misses are of two kinds: 1 to 5 names two real holes with no jump between them, while
    // 4.5, -4, 0 and 16 name no hole at all.
    const LookupCase cases[] = {
        {4, 6, JumpRule{4, 5, 6}}, {6, 4, JumpRule{6, 5, 4}}, {4, 1, JumpRule{4, 2, 1}},
        {1, 5, std::nullopt},      {4.5F, 1, std::nullopt},   {-4, 1, std::nullopt},
        {4, 0, std::nullopt},      {4, 16, std::nullopt},     {4.0F, 1.0F, JumpRule{4, 2, 1}},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(findJump(c.from, c.to), c.rule) << c.from << " -> " << c.to;
    }
    for (int hole = 1; hole <= holeCount; ++hole) {
        const auto h = static_cast<float>(hole);
        EXPECT_FALSE(findJump(h, h)) << hole;
    }
}

TEST(Board, ResetFillsEveryHoleButLeavesCellZero) {
    Board board{};
    // Cell 0 is tried with both values, since a reset that wrote either one would pass a single
    // try. With a peg in it the count must still be 15, so counting skips that cell.
    board[0] = peg;
    resetBoard(board);
    EXPECT_EQ(board[0], peg);
    EXPECT_EQ(countPegsOn(board), 15);
    board[0] = empty;
    resetBoard(board);
    EXPECT_EQ(board[0], empty);
    for (int from = 1; from <= holeCount; ++from) {
        for (int to : landingHoles(from)) {
            EXPECT_EQ(board[static_cast<std::size_t>(to)], peg);
        }
    }
}

TEST(Board, AJumpMovesOnePegAndRemovesAnother) {
    Board board{};
    resetBoard(board);
    board[1] = empty;
    ASSERT_EQ(countPegsOn(board), 14);
    // Two pegs go, from 4 and 2, and one arrives in 1, so 14 becomes 13.
    applyJump(board, *findJump(4, 1));
    EXPECT_EQ(board[1], peg);
    EXPECT_EQ(board[2], empty);
    EXPECT_EQ(board[4], empty);
    EXPECT_EQ(countPegsOn(board), 13);
}

TEST(HoleNamed, TakesOnlyWholeNumbersOneToFifteen) {
    EXPECT_EQ(holeNamed(1), 1);
    EXPECT_EQ(holeNamed(15), 15);
    EXPECT_EQ(holeNamed(4.0F), 4);
    for (float notAHole : {0.0F, 16.0F, 4.5F, -3.0F, 0.5F, 15.5F, 1e30F}) {
        EXPECT_FALSE(holeNamed(notAHole)) << notAHole;
    }
}

} // namespace
} // namespace zevra
