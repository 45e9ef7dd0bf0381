// The game's end: the rating by the pegs left, and the replay question.
#include "core/game.hpp"
#include "platform/program_exit.hpp"
#include "rules/rating.hpp"
#include "support/scenario.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace zevra {
namespace {

using testing::jump;
using testing::Outcome;
using testing::pegs;
using testing::play;
using testing::winningGame;

// A whole key script, up to the replay question, and the rating it must lead to.
struct RatingCase {
    std::string keys;
    std::string rating;
};

TEST(EndGame, TheRatingTableByPegCount) {
    // No pegs gives no rating at all. 5 and 15 are the two ends of the range that shares the last
    // message.
    const std::pair<int, std::optional<std::string_view>> rows[] = {
        {0, std::nullopt},
        {1, "SUPER GENIUS!!!"},
        {2, "GENIUS!!"},
        {3, "SMART COOKIE!"},
        {4, "TRY A LITTLE HARDER NEXT TIME."},
        {5, "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"},
        {15, "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"},
    };
    for (const auto& [count, rating] : rows) {
        EXPECT_EQ(ratingMessage(count), rating) << count;
    }
}

TEST(EndGame, RatesThePegsLeft) {
    // Hole 1 is left blank, so 14 pegs stand; each jump takes one away, and these nine leave 5.
    // One more jump leaves 4 and two more leave 3. Those scripts then need a 0 at the source
    // prompt to quit, while the winning game ends by itself.
    const std::string fromOne = "1\n" + jump(4, 1) + jump(9, 2) + jump(1, 4) + jump(6, 1) +
                                jump(7, 2) + jump(1, 4) + jump(12, 5) + jump(4, 6) + jump(10, 3);
    const RatingCase cases[] = {
        {winningGame, "SUPER GENIUS!!!"},
        {"1\n" + jump(4, 1) + jump(9, 2) + jump(1, 4) + jump(6, 1) + jump(7, 2) + jump(12, 5) +
             jump(2, 9) + jump(14, 12) + jump(11, 13) + jump(13, 6) + jump(10, 3) + jump(1, 6) +
             "0\n",
         "GENIUS!!"},
        {fromOne + jump(14, 12) + jump(11, 13) + "0\n", "SMART COOKIE!"},
        {fromOne + jump(14, 12) + "0\n", "TRY A LITTLE HARDER NEXT TIME."},
        {fromOne + "0\n", "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"},
        {"5\n0\n", "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"},
    };
    for (const RatingCase& c : cases) {
        const Outcome outcome = play(c.keys);
        EXPECT_EQ(outcome.step, Step::endGame) << c.rating;
        EXPECT_TRUE(outcome.showsAt(22, 30, c.rating)) << c.rating << ": " << outcome.row(22);
        EXPECT_TRUE(outcome.showsAt(23, 35, "Play again <Y> or <N>"));
        EXPECT_EQ(outcome.screen.textColour(), 14);
    }
}

TEST(EndGame, AWinEndsTheGameInYellow) {
    const Outcome outcome = play(winningGame);
    EXPECT_EQ(outcome.pegCount, 1);
    // The one peg left stands in hole 13, the thirteenth character.
    EXPECT_EQ(pegs(outcome.board), "............x..");
    // The rating's glyphs are yellow on black.
    int yellow = 0;
    // Text row 22 is pixel rows 294 to 307, at 14 to a row. Columns 30 to 44, 8 pixels each, hold
    // the 15 characters of SUPER GENIUS!!!.
    for (int y = 21 * 14; y < 22 * 14; ++y) {
        for (int x = 29 * 8; x < 44 * 8; ++x) {
            const int p = outcome.screen.pixel(x, y);
            EXPECT_TRUE(p == 14 || p == 0);
            yellow += p == 14;
        }
    }
    // An all-black row would pass the check on each pixel, so a fair number of yellow ones is
    // asked for as well.
    EXPECT_GT(yellow, 100);
}

TEST(EndGame, AQuitBeforeAnyCountRatesTheBoardOnTheScreen) {
    // The first game ends with one peg; the second is quit at once with 14 on the board.
    const Outcome outcome = play(winningGame + "y5\n0\n");
    EXPECT_EQ(outcome.step, Step::endGame);
    EXPECT_EQ(outcome.pegCount, 14);
    EXPECT_TRUE(outcome.showsAt(22, 30, "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"));
    // A blank hole of 0 empties no hole, so all 15 pegs are there to be rated.
    const Outcome full = play("0\n0\n");
    EXPECT_EQ(full.pegCount, 15);
    EXPECT_TRUE(full.showsAt(22, 30, "GIVE IT UP"));
}

// The status tells the two endings apart: success when the game ends itself, inputEnded when the
// keys run out while it still waits.
struct ReplyCase {
    std::string keys;
    int status;
    Step step;
};

TEST(EndGame, AnswersOnlyYOrNInEitherCase) {
    const ReplyCase cases[] = {
        {"n", exitStatus::success, Step::endProgram},
        {"N", exitStatus::success, Step::endProgram},
        {"y", exitStatus::inputEnded, Step::newGame},
        {"Y", exitStatus::inputEnded, Step::newGame},
        {"x7{F1}{Up}{Enter}{Esc} q", exitStatus::inputEnded, Step::endGame},
        {"x7{F1}{Up}{Enter}{Esc} qn", exitStatus::success, Step::endProgram},
    };
    for (const ReplyCase& c : cases) {
        // Quitting at the first source prompt is the shortest way to the replay question; the keys
        // under test follow it.
        const Outcome outcome = play("5\n0\n" + c.keys);
        EXPECT_EQ(outcome.status, c.status) << c.keys;
        EXPECT_EQ(stepName(outcome.step), stepName(c.step)) << c.keys;
        // The question stands on row 23, so the row below it is searched for a second copy.
        EXPECT_EQ(outcome.row(24).find("Play again"), std::string::npos)
            << "the question is printed once";
    }
}

// The game says where its replay question stands (the page's end notice covers it there): the
// box of its text on the screen from its asking to the next game, and none before or after.
TEST(EndGame, SaysWhereTheReplayQuestionStands) {
    // A key that is no answer leaves the box in place, and so does N. Y takes it away at once,
    // before the next blank hole is typed.
    const std::pair<const char*, bool> cases[] = {
        {"5\n", false},    {"5\n1\n", false},  {"5\n0\n", true},      {"5\n0\nx", true},
        {"5\n0\nn", true}, {"5\n0\ny", false}, {"5\n0\ny5\n", false},
    };
    for (const auto& [keys, asked] : cases) {
        const Outcome outcome = play(keys);
        // Stops the test on a mismatch, because the box is dereferenced further down.
        ASSERT_EQ(outcome.replayQuestion.has_value(), asked) << keys;
        if (!asked) {
            continue;
        }
        // Where the screen's text shows it.
        const std::string_view question = "Play again <Y> or <N>";
        int row = 1;
        std::size_t at = std::string::npos;
        // The row is still incremented after the pass that finds the text, so it ends one beyond
        // the match: found on row 23, it is left at 24.
        for (; row <= textRows && at == std::string::npos; ++row) {
            at = outcome.row(row).find(question);
        }
        ASSERT_NE(at, std::string::npos) << keys;
        const ScreenBox box = *outcome.replayQuestion;
        // Taking 2 from the row undoes that extra step and turns a count from 1 into one from 0:
        // (24 - 2) * 14 is y 308. The position in the string already counts from 0, so column 35
        // gives 34 * 8, x 272.
        EXPECT_EQ(box.topLeft, (Point{static_cast<int>(at) * cellWidth, (row - 2) * cellHeight}))
            << keys;
        EXPECT_EQ(box.width, static_cast<int>(question.size()) * cellWidth) << keys;
        EXPECT_EQ(box.height, cellHeight) << keys;
    }
}

TEST(EndGame, YesStartsAFreshGameWithoutTheTitle) {
    const Outcome outcome = play(winningGame + "y");
    EXPECT_EQ(outcome.step, Step::newGame);
    // The single pause belongs to the title of the first game.
    EXPECT_EQ(outcome.pauses, 1) << "no second title";
    EXPECT_TRUE(outcome.showsAt(12, 5, "Enter number of circle to leave blank? "));
    EXPECT_EQ(outcome.screen.textColour(), 7);
    // Nothing of the finished game may stay, neither its rating nor the replay question.
    for (int row = 1; row <= textRows; ++row) {
        EXPECT_TRUE(row == 12 || outcome.rowIsBlank(row)) << row;
    }
    const Outcome next = play(winningGame + "y7\n");
    EXPECT_EQ(pegs(next.board), "xxxxxx.xxxxxxxx");
    EXPECT_TRUE(next.showsAt(20, 1, "enter number of block to move from. 0 to quit? "));
}

} // namespace
} // namespace zevra
