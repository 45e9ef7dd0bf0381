#include "rules/analysis.hpp"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <initializer_list>

namespace zevra {
namespace {

Position pegsAt(std::initializer_list<int> holes) {
    Position position = 0;
    for (const int hole : holes) {
        position = static_cast<Position>(position | (1U << (hole - 1)));
    }
    return position;
}

// The published counts of winning games from one empty hole, the board's symmetry giving the
// rest: corners, their neighbours on the edges, the edges' middles and the three inside holes.
TEST(Analysis, CountsTheWinningGamesFromEveryStart) {
    struct Start {
        int emptyHole;
        std::uint64_t ways;
    };
    const Start starts[] = {
        {1, 29760}, {11, 29760}, {15, 29760}, {2, 14880},  {3, 14880},
        {7, 14880}, {10, 14880}, {12, 14880}, {14, 14880}, {4, 85258},
        {6, 85258}, {13, 85258}, {5, 1550},   {8, 1550},   {9, 1550},
    };
    std::uint64_t total = 0;
    for (const Start& start : starts) {
        const Outlook outlook = outlookOf(startPosition(start.emptyHole));
        EXPECT_EQ(outlook.waysToWin, start.ways) << "hole " << start.emptyHole << " empty";
        EXPECT_EQ(outlook.fewestPegs, 1) << "hole " << start.emptyHole << " empty";
        total += outlook.waysToWin;
    }
    EXPECT_EQ(total, 438984U);
}

TEST(Analysis, KnowsTheFewestPegsOfSmallPositions) {
    struct Case {
        const char* what;
        Position position;
        int fewestPegs;
        std::uint64_t waysToWin;
    };
    const Case cases[] = {
        {"one peg is a win", pegsAt({7}), 1, 1},
        {"1 over 2 into 4", pegsAt({1, 2}), 1, 1},
        {"two pegs apart", pegsAt({1, 15}), 2, 0},
        {"two pegs on one line with no hole beyond", pegsAt({11, 12, 13}), 2, 0},
        {"an empty board", 0, 0, 0},
        {"a full board has no jump", startPosition(0), 15, 0},
        {"corner pegs only", pegsAt({1, 11, 15}), 3, 0},
    };
    for (const Case& c : cases) {
        const Outlook outlook = outlookOf(c.position);
        EXPECT_EQ(outlook.fewestPegs, c.fewestPegs) << c.what;
        EXPECT_EQ(outlook.waysToWin, c.waysToWin) << c.what;
    }
}

TEST(Analysis, JumpsNeedTheJumpingAndTheJumpedPegAndAnEmptyLanding) {
    EXPECT_EQ(jumpsOn(pegsAt({1, 2})), (std::vector<JumpRule>{{1, 2, 4}}));
    // Hole 2 empty: 1 can only jump 3, into 6.
    EXPECT_EQ(jumpsOn(pegsAt({1, 3, 4})), (std::vector<JumpRule>{{1, 3, 6}}));
    EXPECT_TRUE(jumpsOn(pegsAt({1, 2, 4, 7, 11})).empty()); // a full edge: every landing full
    EXPECT_TRUE(jumpsOn(pegsAt({2, 3})).empty());           // side by side, no line of three
    EXPECT_EQ(afterJump(pegsAt({1, 2}), {1, 2, 4}), pegsAt({4}));
}

TEST(Analysis, BestJumpsKeepTheBestReachable) {
    for (int hole = 1; hole <= holeCount; ++hole) {
        Position position = startPosition(hole);
        const auto best = bestJumps(position);
        ASSERT_FALSE(best.empty());
        for (const JumpRule& rule : jumpsOn(position)) {
            const bool keepsAWin = outlookOf(afterJump(position, rule)).waysToWin > 0;
            const bool listed = std::find(best.begin(), best.end(), rule) != best.end();
            EXPECT_EQ(keepsAWin, listed)
                << "hole " << hole << " empty, jump " << rule.from << " to " << rule.to;
        }
        for (const JumpRule& rule : bestGame(position)) {
            position = afterJump(position, rule);
        }
        EXPECT_EQ(std::popcount(position), 1) << "hole " << hole << " empty";
    }
    // Where no win is left, the best keeps the fewest: from 1, 2, 3, 15 one jump leaves three.
    EXPECT_EQ(outlookOf(pegsAt({1, 2, 3, 15})).fewestPegs, 3);
    EXPECT_EQ(bestGame(pegsAt({1, 2, 3, 15})).size(), 1U);
}

} // namespace
} // namespace zevra
