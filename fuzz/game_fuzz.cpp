// Arbitrary key sequences through the real step loop of the headless game. After every step:
// every cell of the board is 0 or 1, a started game has 1 to 15 pegs, and the run is still
// going or has ended as a run may end (the player's N, or the keys running out).
//
// The title and the images are made once, as in a run; each input then plays from newGame on,
// the way the answer Y starts the next game.
#include "core/game.hpp"
#include "game_keys.hpp"
#include "platform/program_exit.hpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace zevra;

// Types the keys of one input, as fast as the game asks for them.
class FuzzPresenter : public Presenter {
public:
    void load(std::vector<Key> keys) {
        keys_ = std::move(keys);
        next_ = 0;
    }
    void waitForKey(const Screen&, KeyQueue& queue, KeyWait) override {
        if (next_ == keys_.size()) {
            throw ProgramExit(exitStatus::inputEnded, "input ended");
        }
        queue.push(keys_[next_++]);
    }
    void pause(std::chrono::microseconds, const Screen&, KeyQueue&) override {}
    void inputAwaited(const Screen&) override {}

private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzPresenter presenter;
    static Console console(presenter);
    static Game game(console);
    static const bool started = [] { return game.runStep(Step::startUp) == Step::newGame; }();
    check(started);

    std::vector<Key> keys;
    keys.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        keys.push_back(testing::weightedKey(data[i]));
    }
    presenter.load(std::move(keys));
    // Every prompt reads a key, so a run cannot take more steps than this without one.
    const std::size_t budget = 8 * size + 64;
    try {
        Step step = Step::newGame;
        for (std::size_t taken = 0; step != Step::endProgram; ++taken) {
            check(taken < budget);
            const Step previous = step;
            step = game.runStep(step);
            for (std::uint8_t cell : game.board()) {
                check(cell <= 1);
            }
            const int pegs = countPegsOn(game.board());
            check(previous == Step::newGame || step == Step::newGame || (pegs >= 1 && pegs <= 15));
        }
    } catch (const ProgramExit& exit) {
        check(exit.status() == exitStatus::inputEnded);
    }
    return 0;
}
