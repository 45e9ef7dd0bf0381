// The run's start: the title's pause, then the blank-hole prompt and what it takes.
#include "core/game.hpp"
#include "platform/program_exit.hpp"
#include "support/scenario.hpp"

#include <gtest/gtest.h>
#include <string>

namespace zevra {
namespace {

using testing::Outcome;
using testing::pegs;
using testing::play;

// An empty script runs out at the first prompt, so the outcome holds the screen just as that
// prompt left it.
TEST(GameFlow, StartsWithTheBlankHolePromptOnAClearScreen) {
    const Outcome outcome = play("");
    EXPECT_EQ(outcome.status, exitStatus::inputEnded);
    EXPECT_EQ(outcome.step, Step::newGame);
    EXPECT_TRUE(outcome.showsAt(12, 5, "Enter number of circle to leave blank? "));
    EXPECT_EQ(outcome.screen.textColour(), 7);
    EXPECT_EQ(outcome.screen.background(), 0);
    EXPECT_EQ(outcome.pauses, 1) << "the title's pause";
    for (int row = 1; row <= textRows; ++row) {
        EXPECT_TRUE(row == 12 || outcome.rowIsBlank(row)) << row;
    }
}

struct BlankHoleCase {
    std::string typed;
    std::string board;
};

TEST(GameFlow, TheBlankHoleEntryRoundsHalvesToEven) {
    // The ties tell half-to-even from half-up: 2.5 empties hole 2 but 3.5 empties hole 4. 0.5 and
    // -0.4 both round to 0, which is accepted and leaves all fifteen pegs.
    const BlankHoleCase cases[] = {
        {"5", "xxxx.xxxxxxxxxx"},    {"2.5", "x.xxxxxxxxxxxxx"}, {"3.5", "xxx.xxxxxxxxxxx"},
        {"0.4", "xxxxxxxxxxxxxxx"},  {"0.5", "xxxxxxxxxxxxxxx"}, {"0", "xxxxxxxxxxxxxxx"},
        {"-0.4", "xxxxxxxxxxxxxxx"}, {"15", "xxxxxxxxxxxxxx."},  {"1.5", "x.xxxxxxxxxxxxx"},
        {"14.7", "xxxxxxxxxxxxxx."},
    };
    for (const BlankHoleCase& c : cases) {
        const Outcome outcome = play(c.typed + "\n");
        EXPECT_EQ(outcome.step, Step::askSourceHole) << c.typed;
        EXPECT_EQ(pegs(outcome.board), c.board) << c.typed;
        EXPECT_TRUE(outcome.showsAt(20, 1, "enter number of block to move from. 0 to quit? "));
    }
}

TEST(GameFlow, ABlankHoleOutsideTheBoardIsAskedAgainOnAClearScreen) {
    const Outcome first = play("");
    // 15.6 rounds to 16 and -0.6 to -1, each one step outside the accepted 0 to 15. In the last
    // entry the first two lines are refused as input and leave their messages on the screen; 99 is
    // a number off the board, and its refusal has to clear those messages too.
    for (const std::string typed : {"16", "-1", "15.6", "1e30", "-0.6", "abc\n1e40\n99"}) {
        const Outcome outcome = play(typed + "\n");
        EXPECT_EQ(outcome.step, Step::newGame) << typed;
        // Nothing of the refused entry stays: the screen is as at the first asking.
        EXPECT_EQ(outcome.screen.pixels(), first.screen.pixels()) << typed;
        for (int row = 1; row <= textRows; ++row) {
            EXPECT_EQ(outcome.row(row), first.row(row)) << typed << ", row " << row;
        }
        EXPECT_EQ(outcome.screen.cursor(), first.screen.cursor()) << typed;
    }
    // One wait is for the refused entry and the other for the asking that follows it.
    EXPECT_EQ(play("16\n").inputWaits, 2);
    const Outcome thenValid = play("99\n5\n");
    EXPECT_EQ(pegs(thenValid.board), "xxxx.xxxxxxxxxx");
}

} // namespace
} // namespace zevra
