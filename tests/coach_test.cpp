#include "core/coach.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "support/scenario.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace zevra {
namespace {

using testing::Outcome;

// A headless run that keeps every line the coach puts beside the screen.
class AsideRecorder : public HeadlessPresenter {
public:
    explicit AsideRecorder(std::string_view script)
        : HeadlessPresenter(std::get<std::vector<Key>>(parseKeyScript(script))) {}
    void showAside(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

TEST(Coach, GroupsThousands) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {85258, "85,258"}, {1234567, "1,234,567"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(groupedNumber(number), text);
    }
}

TEST(Coach, EveryStartsBestGameIsWonByTheGame) {
    for (int hole = 1; hole <= holeCount; ++hole) {
        const Outcome outcome = testing::play(bestGameKeys(hole));
        EXPECT_EQ(outcome.status, 0) << "hole " << hole << ": " << outcome.message;
        EXPECT_EQ(outcome.pegCount, 1) << "hole " << hole;
        EXPECT_TRUE(outcome.showsAt(22, 30, "SUPER GENIUS!!!")) << "hole " << hole;
    }
}

TEST(Coach, SaysWhatTheBoardOnTheScreenCanComeTo) {
    // Hole 5 empty; 14 jumps 9 into 5; then 0 quits with 13 pegs.
    AsideRecorder presenter("5\n14\n5\n0\nn");
    testing::playWith(presenter, true);
    Board afterJump{};
    resetBoard(afterJump);
    afterJump[14] = afterJump[9] = empty;
    const std::vector<std::string> expected = {
        "",                                                // the blank hole is being asked for
        "Can still be won: 1,550 ways - 14 over 9 into 5", // the first source prompt
        outlookLine(positionOf(afterJump)),
        "Left 13 pegs; the best from this start is 1 peg",
    };
    EXPECT_EQ(presenter.lines, expected);
    EXPECT_EQ(outlookOf(positionOf(afterJump)).waysToWin > 0,
              presenter.lines[2].starts_with("Can"));
}

// The coach is one listener among others: a second one on the steps (as the page's mirror),
// two on the keys and one more on the screen's pictures each hear everything, and the coach
// still speaks.
TEST(Coach, IsOneListenerAmongOthersAndEveryOneHears) {
    class FrameCounter : public AsideRecorder {
    public:
        using AsideRecorder::AsideRecorder;
        void holdFrame(const Screen& screen) override {
            ++frames;
            AsideRecorder::holdFrame(screen);
        }
        int frames = 0;
    };
    FrameCounter presenter("5\n14\n5\n0\ny1\n0\nn");
    Console console(presenter);
    Game game(console);
    std::vector<Step> stepsHeard;
    game.onStep([&stepsHeard](Step step, const Board&) { stepsHeard.push_back(step); });
    coachGame(game, console);
    int newGames = 0;
    game.onStep([&newGames](Step step, const Board&) { newGames += step == Step::newGame; });
    std::string keysHeard;
    std::string keysHeardAgain;
    console.onKeyReceived([&keysHeard](Key key) { keysHeard += key.character; });
    console.onKeyReceived([&keysHeardAgain](Key key) { keysHeardAgain += key.character; });
    int framesHeard = 0;
    console.screen().onFrame([&framesHeard](const Screen&) { ++framesHeard; });
    game.play();

    EXPECT_EQ(newGames, 2);
    ASSERT_FALSE(stepsHeard.empty());
    EXPECT_EQ(stepsHeard.front(), Step::startUp);
    EXPECT_EQ(std::count(stepsHeard.begin(), stepsHeard.end(), Step::newGame), 2);
    EXPECT_EQ(keysHeard, "5\r14\r5\r0\ry1\r0\rn");
    EXPECT_EQ(keysHeardAgain, keysHeard);
    EXPECT_GT(framesHeard, 0);
    EXPECT_EQ(framesHeard, presenter.frames);
    ASSERT_FALSE(presenter.lines.empty());
    EXPECT_EQ(presenter.lines[1], "Can still be won: 1,550 ways - 14 over 9 into 5");
    EXPECT_NE(std::find(presenter.lines.begin(), presenter.lines.end(),
                        "Left 13 pegs; the best from this start is 1 peg"),
              presenter.lines.end());
}

TEST(Coach, SaysWhenTheGameCannotBeWonAndWhenItWasWonAtBest) {
    // A best game ends with the best there is; two pegs far apart can never become one.
    AsideRecorder best(bestGameKeys(1));
    testing::playWith(best, true);
    ASSERT_FALSE(best.lines.empty());
    EXPECT_EQ(best.lines.back(), "Left 1 peg: the best there is from this start");
    EXPECT_EQ(outlookLine(0b100'0000'0000'0001), "Cannot be won now: best is 2 pegs left");
}

// Over every position with a peg: the jump the line names is one the board allows, and after
// it the best outcome is still within reach (still winnable, or as few pegs); with no jump
// left, none is named.
TEST(Coach, NamesAJumpThatKeepsTheBestOutcome) {
    int named = 0;
    for (std::size_t each = 1; each < positionCount; ++each) {
        const auto position = static_cast<Position>(each);
        const std::string line = outlookLine(position);
        const auto dash = line.find(" - ");
        const std::vector<JumpRule> jumps = jumpsOn(position);
        ASSERT_EQ(dash != std::string::npos, !jumps.empty()) << line;
        if (jumps.empty()) {
            continue;
        }
        JumpRule told;
        ASSERT_EQ(std::sscanf(line.c_str() + dash + std::string(" - ").size(), "%d over %d into %d",
                              &told.from, &told.over, &told.to),
                  3)
            << line;
        ASSERT_NE(std::find(jumps.begin(), jumps.end(), told), jumps.end()) << line;
        const Outlook before = outlookOf(position);
        const Outlook after = outlookOf(afterJump(position, told));
        ASSERT_EQ(after.fewestPegs, before.fewestPegs) << line;
        ASSERT_EQ(after.waysToWin > 0, before.waysToWin > 0) << line;
        ++named;
    }
    EXPECT_GT(named, 10000);
}

TEST(Coach, WatchingSilentlyItCanSpeakForTheBoardAtAnyStep) {
    Board board{};
    resetBoard(board);
    board[5] = empty;
    Coach coach;
    EXPECT_EQ(coach.lineNow(), "") << "nothing watched yet";
    coach.watch(Step::newGame, board);
    EXPECT_EQ(coach.lineNow(), "");
    coach.watch(Step::askSourceHole, board);
    coach.watch(Step::askDestinationHole, board);
    EXPECT_EQ(coach.lineNow(), "Can still be won: 1,550 ways - 14 over 9 into 5");
    coach.watch(Step::endGame, board);
    EXPECT_EQ(coach.lineNow(), "Left 14 pegs; the best from this start is 1 peg");
    // A new game forgets the old start.
    coach.watch(Step::newGame, board);
    EXPECT_EQ(coach.lineNow(), "");
}

TEST(Coach, NeverChangesTheGame) {
    const std::string script = "5\n14\n5\n12\n14\n0\ny\n4\n0\nn";
    AsideRecorder off(script);
    AsideRecorder on(script);
    const Outcome plain = testing::playWith(off);
    const Outcome coached = testing::playWith(on, true);
    EXPECT_TRUE(off.lines.empty());
    EXPECT_FALSE(on.lines.empty());
    EXPECT_EQ(plain.screen.pixels(), coached.screen.pixels());
    EXPECT_EQ(plain.status, coached.status);
    EXPECT_EQ(plain.inputWaits, coached.inputWaits);
}

} // namespace
} // namespace zevra
