// Long runs of the headless game in-process: a million random keys hold the game's invariants,
// and ten thousand games leave the heap as it was after ten.
#include "core/game.hpp"
#include "game_keys.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps its own heap; glibc's figures do not see it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zevra {
namespace {

std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Runs the step loop to its end, calling check after every step; gives the exit status.
template <typename Check>
int runSteps(Game& game, Check check) {
    try {
        Step step = Step::startUp;
        while (step != Step::endProgram) {
            const Step previous = step;
            step = game.runStep(step);
            check(previous, step);
        }
        return exitStatus::success;
    } catch (const ProgramExit& exit) {
        return exit.status();
    }
}

TEST(Soak, AMillionRandomKeysKeepTheGameSound) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Key> keys;
    keys.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        keys.push_back(testing::weightedKey(static_cast<std::uint8_t>(byte(random))));
    }
    // The n that ends a run would stop the soak early: only y answers the replay question.
    for (Key& key : keys) {
        if (key == Key::typed('n') || key == Key::typed('N')) {
            key = Key::typed('y');
        }
    }
    HeadlessPresenter presenter(std::move(keys));
    Console console(presenter);
    Game game(console);
    long games = 0;
    long jumps = 0;
    long badCounts = 0;
    int lastPegs = 0;
    const int status = runSteps(game, [&](Step previous, Step) {
        games += previous == Step::newGame;
        if (games == 0) {
            return;
        }
        const int pegs = countPegsOn(game.board());
        jumps += previous == Step::askDestinationHole && pegs == lastPegs - 1;
        lastPegs = pegs;
        // No move may take the last peg: a game ends at one.
        badCounts += pegs < 1;
    });
    EXPECT_EQ(status, exitStatus::inputEnded);
    EXPECT_EQ(presenter.keysLeft(), 0u);
    EXPECT_EQ(badCounts, 0);
    EXPECT_GT(games, 1000) << "the keys should play many games";
    EXPECT_GT(jumps, 0) << "and some jumps";
}

TEST(Soak, TenThousandGamesLeaveTheHeapAsItWas) {
    std::vector<Key> keys;
    for (int i = 0; i < 10'001; ++i) {
        // A full board, quit at once, play again.
        for (Key key :
             {Key::typed('0'), keys::enter, Key::typed('0'), keys::enter, Key::typed('y')}) {
            keys.push_back(key);
        }
    }
    HeadlessPresenter presenter(std::move(keys));
    Console console(presenter);
    Game game(console);
    long games = 0;
    std::size_t heapAtGame10 = 0;
    std::size_t heapAtGame10000 = 0;
    runSteps(game, [&](Step, Step next) {
        if (next == Step::newGame) {
            ++games;
            if (games == 10) {
                heapAtGame10 = heapInUse();
            } else if (games == 10'000) {
                heapAtGame10000 = heapInUse();
            }
        }
    });
    ASSERT_GE(games, 10'000);
    ASSERT_GT(heapAtGame10, 0u);
    EXPECT_LE(heapAtGame10000, heapAtGame10)
        << "heap at game 10: " << heapAtGame10 << " bytes, at game 10,000: " << heapAtGame10000;
}

} // namespace
} // namespace zevra
