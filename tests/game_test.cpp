#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "presenters/presentation.hpp"
#include "rules/rating.hpp"
#include "support/scenario.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace zevra {
namespace {

using testing::Outcome;
using testing::pegs;
using testing::play;

// A jump typed at the two prompts.
std::string jump(int from, int to) {
    return std::to_string(from) + "\n" + std::to_string(to) + "\n";
}

// The jumps from a board with hole 1 empty down to one peg.
const std::string winningGame = "1\n" + jump(4, 1) + jump(9, 2) + jump(11, 4) + jump(12, 5) +
                                jump(2, 7) + jump(3, 8) + jump(10, 3) + jump(1, 6) + jump(7, 9) +
                                jump(14, 12) + jump(6, 13) + jump(12, 14) + jump(15, 13);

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
    EXPECT_EQ(play("16\n").inputWaits, 2);
    const Outcome thenValid = play("99\n5\n");
    EXPECT_EQ(pegs(thenValid.board), "xxxx.xxxxxxxxxx");
}

// Where a turn stands after a key script: the waiting step, the board, and row 22 from
// column 30 (a message, or blanks).
struct TurnCase {
    std::string name;
    std::string keys;
    Step waitsAt;
    std::string board;
    std::string messageRow;
};

const std::string noMessage(17, ' ');

TEST(Turn, FollowsTheStateTableRowByRow) {
    const TurnCase cases[] = {
        {"source 0 ends the game", "5\n0\n", Step::endGame, "xxxx.xxxxxxxxxx", ""},
        {"source above 15", "5\n16\n", Step::askSourceHole, "xxxx.xxxxxxxxxx", noMessage},
        {"source 99", "5\n99\n", Step::askSourceHole, "xxxx.xxxxxxxxxx", noMessage},
        {"source 15.5", "5\n15.5\n", Step::askSourceHole, "xxxx.xxxxxxxxxx", noMessage},
        {"source -3 asks a destination", "5\n-3\n", Step::askDestinationHole, "xxxx.xxxxxxxxxx",
         noMessage},
        {"source 0.5 asks a destination", "5\n0.5\n", Step::askDestinationHole, "xxxx.xxxxxxxxxx",
         noMessage},
        {"source 2.5 asks a destination", "5\n2.5\n", Step::askDestinationHole, "xxxx.xxxxxxxxxx",
         noMessage},
        {"all landing holes full", "5\n1\n", Step::askSourceHole, "xxxx.xxxxxxxxxx",
         "No where to jump!"},
        {"a landing hole empty", "5\n12\n", Step::askDestinationHole, "xxxx.xxxxxxxxxx", noMessage},
        {"the first landing hole full, a later one empty", "6\n1\n", Step::askDestinationHole,
         "xxxxx.xxxxxxxxx", noMessage},
        {"the same from the other side", "4\n6\n", Step::askDestinationHole, "xxx.xxxxxxxxxxx",
         noMessage},
        {"the jump 4 to 1", "1\n" + jump(4, 1), Step::askSourceHole, "x.x.xxxxxxxxxxx", noMessage},
        {"destination not a hole", "1\n4\n0\n", Step::askSourceHole, ".xxxxxxxxxxxxxx", noMessage},
        {"destination 16", "1\n4\n16\n", Step::askSourceHole, ".xxxxxxxxxxxxxx", noMessage},
        {"destination 2.5", "1\n4\n2.5\n", Step::askSourceHole, ".xxxxxxxxxxxxxx", noMessage},
        {"destination holds a peg", "1\n4\n5\n", Step::askDestinationHole, ".xxxxxxxxxxxxxx",
         noMessage},
        {"destination is the source", "1\n4\n4\n", Step::askDestinationHole, ".xxxxxxxxxxxxxx",
         noMessage},
        {"no rule to an empty hole", "1\n" + jump(4, 1) + "11\n2\n", Step::askDestinationHole,
         "x.x.xxxxxxxxxxx", noMessage},
        {"over hole empty", "4\n" + jump(1, 4) + jump(4, 1), Step::askSourceHole, "..xxxxxxxxxxxxx",
         "No peg to jump!!!"},
    };
    for (const TurnCase& c : cases) {
        const Outcome outcome = play(c.keys);
        EXPECT_EQ(outcome.status, exitStatus::inputEnded) << c.name;
        EXPECT_EQ(stepName(outcome.step), stepName(c.waitsAt)) << c.name;
        EXPECT_EQ(pegs(outcome.board), c.board) << c.name;
        if (!c.messageRow.empty()) {
            EXPECT_TRUE(outcome.showsAt(22, 30, c.messageRow))
                << c.name << ": [" << outcome.row(22) << "]";
        }
    }
}

TEST(Turn, EveryPlaceInAFourHoleLandingListIsLookedAt) {
    const std::pair<int, std::array<int, 4>> lists[] = {
        {4, {1, 6, 11, 13}}, {6, {1, 4, 13, 15}}, {13, {4, 6, 11, 15}}};
    for (const auto& [source, landings] : lists) {
        for (const int empty : landings) {
            // Only that landing hole is empty: the source check must find it, wherever it
            // stands in the list.
            const Outcome outcome =
                play(std::to_string(empty) + "\n" + std::to_string(source) + "\n");
            EXPECT_EQ(stepName(outcome.step), stepName(Step::askDestinationHole))
                << "source " << source << ", hole " << empty << " empty";
            EXPECT_TRUE(outcome.showsAt(22, 30, noMessage)) << source << ", " << empty;
        }
    }
}

TEST(Turn, ThePausesCountFiveHundredInTheTitleAndNineteenThousandAfterAMessage) {
    EXPECT_EQ(play("5\n").pauseCounts, (std::vector<long>{500}));
    EXPECT_EQ(play("5\n1\n").pauseCounts, (std::vector<long>{500, 19000}));
    EXPECT_EQ(play("4\n" + jump(1, 4) + jump(4, 1)).pauseCounts, (std::vector<long>{500, 19000}));
}

TEST(Turn, ALongGameCountsEveryPauseAndKeepsOnlyTheFirstLengths) {
    // Every refused source is a pause: a long script must not grow the runner's memory.
    std::string keys = "5\n";
    for (int i = 0; i < 5000; ++i) {
        keys += "1\n";
    }
    const Outcome o = play(keys);
    EXPECT_EQ(o.pauses, 5001);
    ASSERT_EQ(o.pauseCounts.size(), HeadlessPresenter::keptPauseLengths);
    EXPECT_EQ(o.pauseCounts[0], 500);
    EXPECT_EQ(o.pauseCounts.back(), 19000);
}

TEST(Turn, ASourceThatIsNoHoleTakesNoDestinationButOneOutsideTheBoard) {
    std::string keys = "5\n-3\n";
    for (int hole = 1; hole <= 15; ++hole) {
        keys += std::to_string(hole) + "\n";
    }
    const Outcome asking = play(keys);
    EXPECT_EQ(asking.step, Step::askDestinationHole);
    EXPECT_EQ(pegs(asking.board), "xxxx.xxxxxxxxxx");
    const Outcome back = play(keys + "0\n");
    EXPECT_EQ(back.step, Step::askSourceHole);
    EXPECT_EQ(pegs(back.board), "xxxx.xxxxxxxxxx");
}

TEST(Turn, AnEmptySourceIsCheckedByItsLandingHolesAndRefusedOnlyAtTheJump) {
    // Holes 2, 7 and 11 are empty and hole 4 holds a peg: the rule 7 over 4 into 2 would apply.
    const std::string board = "1\n" + jump(4, 1) + jump(11, 4);
    const Outcome before = play(board);
    ASSERT_EQ(pegs(before.board), "x.xxxx.xxx.xxxx");
    // Hole 7's landing hole 2 is empty: the source check passes it on to the destination.
    const Outcome asked = play(board + "7\n");
    EXPECT_EQ(asked.step, Step::askDestinationHole);
    EXPECT_TRUE(asked.showsAt(22, 30, noMessage)) << asked.row(22);
    // The jump would make a peg from nothing: refused, with the board as it was.
    const Outcome refused = play(board + "7\n2\n");
    EXPECT_EQ(refused.step, Step::askSourceHole);
    EXPECT_TRUE(refused.showsAt(22, 30, "No peg to jump!!!")) << refused.row(22);
    EXPECT_EQ(pegs(refused.board), pegs(before.board));
    EXPECT_EQ(refused.pauses, before.pauses + 1);
    // An empty source whose landing holes are full: the source check's own message.
    const Outcome full = play("5\n5\n");
    EXPECT_EQ(full.step, Step::askSourceHole);
    EXPECT_TRUE(full.showsAt(22, 30, "No where to jump!")) << full.row(22);
}

TEST(Turn, AMessageStaysUntilTheNextSourceIsEntered) {
    const Outcome shown = play("5\n1\n");
    EXPECT_TRUE(shown.showsAt(22, 30, "No where to jump!"));
    EXPECT_TRUE(shown.showsAt(20, 1, "enter number of block to move from. 0 to quit? "));
    EXPECT_EQ(shown.pauses, 2) << "the title's and the message's";
    const Outcome gone = play("5\n1\n16\n");
    EXPECT_TRUE(gone.rowIsBlank(22)) << gone.row(22);
    const Outcome typing = play("5\n1\n1");
    EXPECT_TRUE(typing.showsAt(22, 30, "No where to jump!"));
    EXPECT_TRUE(typing.showsAt(20, 48, "1"));
}

TEST(Turn, RedoFromStartAtTheDestinationScrollsTheBoardUp) {
    const Outcome outcome = play("1\n4\nabc\nxyz\n");
    EXPECT_EQ(outcome.step, Step::askDestinationHole);
    // Two rows of scroll: the frame's bottom edge at y 235 has moved up with the text.
    EXPECT_EQ(outcome.screen.scrollCount(), 2);
    EXPECT_EQ(outcome.screen.pixel(340, 235 - 28), frameColour);
    EXPECT_EQ(outcome.screen.pixel(340, 235), 0);
    EXPECT_TRUE(outcome.showsAt(23, 1, "Redo from start"));
    EXPECT_TRUE(outcome.showsAt(24, 1, "Enter # to move to? "));
    const Outcome after = play("1\n4\nabc\nxyz\n0\n");
    EXPECT_EQ(after.step, Step::askSourceHole);
}

struct RatingCase {
    std::string keys;
    std::string rating;
};

TEST(EndGame, TheRatingTableByPegCount) {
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
    EXPECT_EQ(pegs(outcome.board), "............x..");
    // The rating's glyphs are yellow on black.
    int yellow = 0;
    for (int y = 21 * 14; y < 22 * 14; ++y) {
        for (int x = 29 * 8; x < 44 * 8; ++x) {
            const int p = outcome.screen.pixel(x, y);
            EXPECT_TRUE(p == 14 || p == 0);
            yellow += p == 14;
        }
    }
    EXPECT_GT(yellow, 100);
}

TEST(EndGame, AQuitBeforeAnyCountRatesTheBoardOnTheScreen) {
    // The first game ends with one peg; the second is quit at once with 14 on the board.
    const Outcome outcome = play(winningGame + "y5\n0\n");
    EXPECT_EQ(outcome.step, Step::endGame);
    EXPECT_EQ(outcome.pegCount, 14);
    EXPECT_TRUE(outcome.showsAt(22, 30, "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!"));
    const Outcome full = play("0\n0\n");
    EXPECT_EQ(full.pegCount, 15);
    EXPECT_TRUE(full.showsAt(22, 30, "GIVE IT UP"));
}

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
        const Outcome outcome = play("5\n0\n" + c.keys);
        EXPECT_EQ(outcome.status, c.status) << c.keys;
        EXPECT_EQ(stepName(outcome.step), stepName(c.step)) << c.keys;
        EXPECT_EQ(outcome.row(24).find("Play again"), std::string::npos)
            << "the question is printed once";
    }
}

TEST(EndGame, YesStartsAFreshGameWithoutTheTitle) {
    const Outcome outcome = play(winningGame + "y");
    EXPECT_EQ(outcome.step, Step::newGame);
    EXPECT_EQ(outcome.pauses, 1) << "no second title";
    EXPECT_TRUE(outcome.showsAt(12, 5, "Enter number of circle to leave blank? "));
    EXPECT_EQ(outcome.screen.textColour(), 7);
    for (int row = 1; row <= textRows; ++row) {
        EXPECT_TRUE(row == 12 || outcome.rowIsBlank(row)) << row;
    }
    const Outcome next = play(winningGame + "y7\n");
    EXPECT_EQ(pegs(next.board), "xxxxxx.xxxxxxxx");
    EXPECT_TRUE(next.showsAt(20, 1, "enter number of block to move from. 0 to quit? "));
}

// Keys typed while a message pauses reach the next prompts in order.
class TypingDuringPauses : public HeadlessPresenter {
public:
    TypingDuringPauses(std::vector<Key> script, std::vector<Key> typedInPause)
        : HeadlessPresenter(std::move(script)), typedInPause_(std::move(typedInPause)) {}
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        HeadlessPresenter::pause(length, screen, keys);
        for (const Key& key : typedInPause_) {
            keys.push(key);
        }
        typedInPause_.clear();
    }

private:
    std::vector<Key> typedInPause_;
};

TEST(TypeAhead, KeysTypedDuringAPauseAreReadInOrder) {
    auto keys = [](std::string_view text) {
        return std::get<std::vector<Key>>(parseKeyScript(text));
    };
    // The title's pause is the first; what is typed there answers the first prompts.
    TypingDuringPauses presenter(keys(""), keys("5\n12\n5\n"));
    Console console(presenter);
    Game game(console);
    EXPECT_THROW(game.play(), ProgramExit);
    EXPECT_EQ(game.currentStep(), Step::askSourceHole);
    EXPECT_EQ(pegs(game.board()), "xxxxxxx.xxx.xxx");
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

// A player who clicks: each click names a hole (0: the screen's corner, on no target; 5^2:
// hole 5's disc two text rows up) or a letter of the replay question, at the centre of its place in
// a 1280 x 960 window; the clicks are mapped by the presenters' shared hit test.
class ClickingPresenter : public HeadlessPresenter {
public:
    ClickingPresenter(std::vector<Key> typedFirst, std::vector<std::string> clicks)
        : HeadlessPresenter(std::move(typedFirst)), clicks_(std::move(clicks)) {}

    void offerClicks(std::span<const ClickTarget> targets) override {
        targets_.assign(targets.begin(), targets.end());
    }
    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override {
        if (keysLeft() > 0 || next_ == clicks_.size()) {
            HeadlessPresenter::waitForKey(screen, keys, wait);
            return;
        }
        const std::string& click = clicks_[next_++];
        const Rect window{0, 0, 1280, 960};
        const Point at = click == "y" || click == "n" ? replyPoint(click) : holeCentre(click);
        // The centre of the screen pixel, in window pixels.
        const Point output{(2 * at.x + 1) * window.width / (2 * screenWidth),
                           (2 * at.y + 1) * window.height / (2 * screenHeight)};
        for (const Key key : keysForClick(targets_, output, window)) {
            keys.push(key);
        }
        if (keys.empty()) {
            ++missed_;
            HeadlessPresenter::waitForKey(screen, keys, wait);
        }
    }
    int missed() const { return missed_; }

private:
    // "N": hole N's disc at its place; "N^R": the disc as shown after R rows of scroll.
    static Point holeCentre(const std::string& hole) {
        if (hole == "0") {
            return {0, 0};
        }
        const std::size_t up = hole.find('^');
        const int rows = up == std::string::npos ? 0 : std::stoi(hole.substr(up + 1));
        const Point p = holePoint(std::stoi(hole.substr(0, up)));
        return {p.x + 20, p.y + 20 - rows * cellHeight};
    }
    static Point replyPoint(const std::string& letter) {
        // "Play again <Y> or <N>" from row 23, column 35: the letters at columns 47 and 54.
        const int column = letter == "y" ? 47 : 54;
        return {(column - 1) * cellWidth + 4, 22 * cellHeight + 7};
    }

    std::vector<std::string> clicks_;
    std::size_t next_ = 0;
    std::vector<ClickTarget> targets_;
    int missed_ = 0;
};

Outcome playByClicks(std::string_view typedFirst, std::vector<std::string> clicks,
                     int* missed = nullptr) {
    ClickingPresenter presenter(std::get<std::vector<Key>>(parseKeyScript(typedFirst)),
                                std::move(clicks));
    const Outcome outcome = testing::playWith(presenter);
    if (missed != nullptr) {
        *missed = presenter.missed();
    }
    return outcome;
}

TEST(Clicks, AWholeGameWonByClicksShowsWhatTypingShows) {
    std::vector<std::string> clicks;
    for (int hole :
         {4, 1, 9, 2, 11, 4, 12, 5, 2, 7, 3, 8, 10, 3, 1, 6, 7, 9, 14, 12, 6, 13, 12, 14, 15, 13}) {
        clicks.push_back(std::to_string(hole));
    }
    const Outcome clicked = playByClicks("1\n", clicks);
    const Outcome typed = play(winningGame);
    EXPECT_EQ(clicked.step, Step::endGame);
    EXPECT_EQ(clicked.screen.pixels(), typed.screen.pixels());
    for (int row = 1; row <= textRows; ++row) {
        EXPECT_EQ(clicked.row(row), typed.row(row)) << row;
    }
    // The replay question: <N> ends the run.
    clicks.push_back("n");
    EXPECT_EQ(playByClicks("1\n", clicks).status, exitStatus::success);
}

TEST(Clicks, TypeOnlyWhereAndWhenTheGameOffersThem) {
    // A half-typed source is replaced by the clicked hole.
    const Outcome replaced = playByClicks("5\n13", {"12", "5"});
    EXPECT_EQ(pegs(replaced.board), "xxxxxxx.xxx.xxx") << "12 over 8 into 5";
    int missed = 0;
    // At the blank-hole prompt a click types nothing; off the discs neither.
    playByClicks("", {"5"}, &missed);
    EXPECT_EQ(missed, 1);
    playByClicks("5\n", {"0"}, &missed);
    EXPECT_EQ(missed, 1);
    // At the replay question <Y> starts a new game.
    EXPECT_EQ(playByClicks("5\n0\n", {"y"}).step, Step::newGame);
}

// The targets the game offers at each prompt, with the screen as it stood then.
class TargetWatcher : public HeadlessPresenter {
public:
    explicit TargetWatcher(std::string_view script)
        : HeadlessPresenter(std::get<std::vector<Key>>(parseKeyScript(script))) {}
    void offerClicks(std::span<const ClickTarget> targets) override {
        offered.assign(targets.begin(), targets.end());
    }
    void inputAwaited(const Screen& screen) override {
        seen.push_back({screen, offered});
        HeadlessPresenter::inputAwaited(screen);
    }
    struct Wait {
        Screen screen;
        std::vector<ClickTarget> targets;
    };
    std::vector<ClickTarget> offered;
    std::vector<Wait> seen;
};

// A player who clicks hole 12's disc while the game pauses on a message.
class ClickingInPauses : public TargetWatcher {
public:
    using TargetWatcher::TargetWatcher;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        click(keys);
        HeadlessPresenter::pause(length, screen, keys);
    }

private:
    void click(KeyQueue& keys) {
        const Point p = holeDiscTopLeft(12);
        for (const ClickTarget& target : offered) {
            if (target.contains({p.x + 20, p.y + 15})) {
                for (const Key key : target.keys) {
                    keys.push(key);
                }
            }
        }
    }
};

TEST(Clicks, AClickDuringAPauseIsTypedAhead) {
    // "No where to jump!" pauses; the click on 12 during it is the next source.
    ClickingInPauses presenter("5\n1\n");
    const Outcome outcome = testing::playWith(presenter);
    EXPECT_EQ(outcome.step, Step::askDestinationHole);
    EXPECT_TRUE(outcome.showsAt(20, 1, "enter number of block to move from. 0 to quit? 12"))
        << outcome.row(20);
}

TEST(Clicks, FollowTheBoardWhenTheTextAreaScrollsItUp) {
    // Two lines that are no number at the destination prompt scroll the board up two rows.
    const std::string scrolled = "1\n4\nabc\nxyz\n";
    ASSERT_EQ(play(scrolled).screen.scrollCount(), 2);
    // Hole 1's disc as shown names hole 1: the jump 4 over 2 into 1.
    EXPECT_EQ(pegs(playByClicks(scrolled, {"1^2"}).board), "x.x.xxxxxxxxxxx");
    // Where hole 1 was drawn, nothing is shown now, and a click there types nothing.
    int missed = 0;
    EXPECT_EQ(pegs(playByClicks(scrolled, {"1"}, &missed).board), ".xxxxxxxxxxxxxx");
    EXPECT_EQ(missed, 1);
    // One more line: hole 1's disc, 56 pixels up, has lost its top row off the screen.
    const std::string further = scrolled + "abc\n";
    ASSERT_EQ(play(further).screen.scrollCount(), 4);
    EXPECT_EQ(pegs(playByClicks(further, {"1^4"}, &missed).board), ".xxxxxxxxxxxxxx");
    EXPECT_EQ(missed, 1);
    // A destination that is no hole redraws the holes at their places: the targets are there.
    EXPECT_EQ(pegs(playByClicks(scrolled + "0\n", {"4", "1"}).board), "x.x.xxxxxxxxxxx");
}

TEST(Clicks, TheReplyTargetsGoOnceTheQuestionIsAnswered) {
    int missed = 0;
    // Y answers; a second click on <Y>, at the new game's blank-hole prompt, types nothing.
    const Outcome again = playByClicks("5\n0\n", {"y", "y"}, &missed);
    EXPECT_EQ(again.step, Step::newGame);
    EXPECT_EQ(missed, 1);
}

TEST(Turn, TheTurnPromptsShowTheTurnsCursorShape) {
    // The source prompt sets it (scan lines 6 to 2); the destination prompt keeps it.
    for (const char* keys : {"5\n", "5\n12\n"}) {
        TargetWatcher watcher(keys);
        testing::playWith(watcher);
        ASSERT_FALSE(watcher.seen.empty());
        EXPECT_EQ(watcher.seen.back().screen.cursorShape(), (CursorShape{6, 2})) << keys;
    }
}

TEST(Clicks, EachTargetEndsWhereItsPictureEnds) {
    TargetWatcher watcher("5\n0\n");
    testing::playWith(watcher);
    ASSERT_EQ(watcher.seen.size(), 3U) << "blank hole, source, replay";
    EXPECT_TRUE(watcher.seen[0].targets.empty()) << "none at the blank-hole prompt";
    const TargetWatcher::Wait& source = watcher.seen[1];
    ASSERT_EQ(source.targets.size(), static_cast<std::size_t>(holeCount));
    for (int hole = 1; hole <= holeCount; ++hole) {
        const ClickTarget& target = source.targets[static_cast<std::size_t>(hole - 1)];
        EXPECT_EQ(target.keys.size(), hole < 10 ? 3U : 4U);
        // The disc as drawn: its outermost blue pixels across its middle row and down its
        // middle column are inside; the pixels just beyond them are not.
        const Point centre{target.topLeft.x + target.width / 2,
                           target.topLeft.y + target.height / 2};
        auto disc = [&](Point p) { return source.screen.pixel(p.x, p.y) == 1; };
        int left = centre.x - 22; // within the gap to the next disc
        while (!disc({left, centre.y})) {
            ++left;
        }
        int right = centre.x + 22;
        while (!disc({right, centre.y})) {
            --right;
        }
        int top = centre.y - 25;
        while (!disc({centre.x, top})) {
            ++top;
        }
        int bottom = centre.y + 25;
        while (!disc({centre.x, bottom})) {
            --bottom;
        }
        const std::pair<Point, bool> edges[] = {
            {{left, centre.y}, true},   {{left - 1, centre.y}, false},
            {{right, centre.y}, true},  {{right + 1, centre.y}, false},
            {{centre.x, top}, true},    {{centre.x, top - 1}, false},
            {{centre.x, bottom}, true}, {{centre.x, bottom + 1}, false},
        };
        for (const auto& [point, inside] : edges) {
            EXPECT_EQ(target.contains(point), inside)
                << "hole " << hole << " at " << point.x << ", " << point.y;
        }
    }
    // The replay question: each target is the three cells of its "<Y>" or "<N>".
    const TargetWatcher::Wait& replay = watcher.seen[2];
    ASSERT_EQ(replay.targets.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        const ClickTarget& target = replay.targets[i];
        const int row = target.topLeft.y / cellHeight + 1;
        const int column = target.topLeft.x / cellWidth + 1;
        std::string cells;
        for (int c = column; c < column + 3; ++c) {
            cells += replay.screen.cellText(row, c);
        }
        EXPECT_EQ(cells, i == 0 ? "<Y>" : "<N>");
        const int x = target.topLeft.x;
        const int y = target.topLeft.y;
        EXPECT_TRUE(target.contains({x, y}));
        EXPECT_FALSE(target.contains({x - 1, y}));
        EXPECT_TRUE(target.contains({x + 3 * cellWidth - 1, y + cellHeight - 1}));
        EXPECT_FALSE(target.contains({x + 3 * cellWidth, y}));
        EXPECT_FALSE(target.contains({x, y + cellHeight}));
        EXPECT_EQ(target.keys, (std::vector<Key>{Key::typed(i == 0 ? 'y' : 'n')}));
    }
}

TEST(Clicks, TheHitTestIsTheDiscAndTheLetterbox) {
    const ClickTarget disc{{100, 100}, 41, 31, true, {keys::enter}};
    EXPECT_TRUE(disc.contains({120, 115}));
    EXPECT_TRUE(disc.contains({100, 115})) << "the left end of the middle row";
    EXPECT_TRUE(disc.contains({140, 115}));
    EXPECT_FALSE(disc.contains({100, 100})) << "a corner of the box is outside the disc";
    EXPECT_FALSE(disc.contains({141, 115}));
    // A window with bars at the sides: 1600 x 900 shows the picture 1200 x 900 at x 200.
    const Rect target{200, 0, 1200, 900};
    EXPECT_FALSE(screenPointAt({199, 450}, target));
    EXPECT_EQ(screenPointAt({200, 0}, target), (Point{0, 0}));
    EXPECT_EQ(screenPointAt({1399, 899}, target), (Point{639, 349}));
    EXPECT_FALSE(screenPointAt({1400, 450}, target));
}

} // namespace
} // namespace zevra
