#pragma once
// Plays a key script through the real game in-process, as the headless runner does.

#include "core/game.hpp"
#include "platform/screen.hpp"
#include "rules/board.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {
class HeadlessPresenter;
}

namespace zevra::testing {

struct Outcome {
    int status = -1;
    std::string message;
    Screen screen;
    Board board{};
    int pegCount = 0;
    int inputWaits = 0;
    int pauses = 0;
    // How many counts each pause counted, in order, and how long each was asked to last.
    std::vector<long> pauseCounts;
    std::vector<std::chrono::microseconds> pauseLengths;
    // The last picture the player saw as one before the run stopped (a capture, a moment held).
    std::optional<Screen> lastHeldFrame;
    Step step = Step::startUp;
    std::optional<ScreenBox> replayQuestion;

    std::string row(int row) const;
    // The text at (row, column) onward, as long as expected.
    bool showsAt(int row, int column, std::string_view text) const;
    bool rowIsBlank(int row) const;
};

Outcome play(std::string_view keyScript);
// The same through a presenter of the test's own, with the coach watching when asked.
Outcome playWith(HeadlessPresenter& presenter, bool coached = false);

// A jump typed at the two prompts.
std::string jump(int from, int to);
// The jumps from a board with hole 1 empty down to one peg.
extern const std::string winningGame;

// A board as a string of 15 characters, 'x' for a peg and '.' for an empty hole.
std::string pegs(const Board& board);

} // namespace zevra::testing
