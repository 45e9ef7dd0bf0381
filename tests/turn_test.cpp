// A turn through the real game: the source and destination checks row by row, their
// messages and pauses, the scroll at the destination prompt, and keys typed ahead.
#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "support/scenario.hpp"
#include "support/target_watcher.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace zevra {
namespace {

using testing::jump;
using testing::Outcome;
using testing::pegs;
using testing::play;
using testing::TargetWatcher;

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
        // The jump 4 over 5 into 6 is a rule, and 5 holds a peg: only the peg in 6 refuses it.
        {"destination holds a peg, a rule to it over a full hole", "1\n4\n6\n",
         Step::askDestinationHole, ".xxxxxxxxxxxxxx", noMessage},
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

TEST(Turn, TheTurnPromptsShowTheTurnsCursorShape) {
    // The source prompt sets it (scan lines 6 to 2); the destination prompt keeps it.
    for (const char* keys : {"5\n", "5\n12\n"}) {
        TargetWatcher watcher(keys);
        testing::playWith(watcher);
        ASSERT_FALSE(watcher.seen.empty());
        EXPECT_EQ(watcher.seen.back().screen.cursorShape(), (CursorShape{6, 2})) << keys;
    }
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

// Keeps, at each wait for input and each pause, the message the game says stands beside the
// turn, with the screen's row 22 from column 30 then.
class MessageWatcher : public HeadlessPresenter {
public:
    explicit MessageWatcher(std::string_view script)
        : HeadlessPresenter(std::get<std::vector<Key>>(parseKeyScript(script))) {}
    void inputAwaited(const Screen& screen) override {
        keep(screen);
        HeadlessPresenter::inputAwaited(screen);
    }
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        keep(screen);
        HeadlessPresenter::pause(length, screen, keys);
    }
    const Game* game = nullptr;
    std::vector<std::string> told;
    std::vector<std::string> shown;

private:
    void keep(const Screen& screen) {
        told.emplace_back(game->message());
        std::string row;
        for (int column = 30; column <= textColumns; ++column) {
            row += screen.cellText(22, column);
        }
        shown.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
};

// The game's message is the one on the screen: a move's message from its pause until the next
// source is entered, none at a fresh prompt, the rating at the end.
TEST(Turn, TheMessageToldIsTheOneShown) {
    MessageWatcher watcher("1\n7\n4\n1\n0\n");
    Console console(watcher);
    Game game(console);
    watcher.game = &game;
    try {
        game.play();
    } catch (const ProgramExit&) {
        // The script runs out at the replay question.
    }
    EXPECT_EQ(watcher.told, watcher.shown);
    const std::vector<std::string> expected = {
        "",
        "",
        "No where to jump!",
        "No where to jump!",
        "",
        "",
        "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!",
    };
    // The title's pauses come first; only the waits from the blank-hole prompt on are compared.
    ASSERT_GE(watcher.told.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(watcher.told.end() - static_cast<long>(expected.size()),
                                       watcher.told.end()),
              expected);
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

// The jump each destination made, as the game tells it when the redraw begins: the rule it
// applied, none for a destination that is no hole, and none carried over to the next turn.
TEST(Turn, TellsTheJumpEachDestinationMade) {
    const std::string script = "1\n" + testing::jump(4, 1) + testing::jump(6, 4) + "1\n99\n";
    HeadlessPresenter presenter(std::get<std::vector<Key>>(parseKeyScript(script)));
    Console console(presenter);
    Game game(console);
    std::vector<std::optional<JumpRule>> told;
    game.onStep([&](Step step, const Board&) {
        if (step == Step::redrawBoard) {
            told.push_back(game.jumpMade());
        }
    });
    try {
        game.play();
    } catch (const ProgramExit&) {
        // The script runs out at the next source prompt.
    }
    const std::vector<std::optional<JumpRule>> expected = {JumpRule{4, 2, 1}, JumpRule{6, 5, 4},
                                                           std::nullopt};
    EXPECT_EQ(told, expected);
}

} // namespace
} // namespace zevra
