/*
 * Runs a key script through a real Game and Console on a headless presenter, then copies what the
 * run left into an Outcome. Tests read that copy after the game itself is gone, using the row
 * helpers for text and pegs for the board.
 */
#include "support/scenario.hpp"

#include "core/coach.hpp"
#include "core/game.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"

#include <variant>

namespace zevra::testing {

std::string Outcome::row(int r) const {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text += screen.cellText(r, column);
    }
    return text;
}

bool Outcome::showsAt(int r, int column, std::string_view text) const {
    // Columns count from 1. Text that would run past the row's end compares unequal, because
    // substr returns a shorter piece.
    return row(r).substr(static_cast<std::size_t>(column - 1), text.size()) == text;
}

bool Outcome::rowIsBlank(int r) const {
    return row(r).find_first_not_of(' ') == std::string::npos;
}

Outcome play(std::string_view keyScript) {
    // A script that does not parse makes std::get throw here, before a game starts.
    HeadlessPresenter presenter(std::get<std::vector<Key>>(parseKeyScript(keyScript)));
    return playWith(presenter);
}

Outcome playWith(HeadlessPresenter& presenter, bool coached) {
    Console console(presenter);
    Game game(console);
    if (coached) {
        coachGame(game, console);
    }
    Outcome outcome;
    // Each frame replaces the one before, so the last remains; it stays empty if none came.
    console.screen().onFrame([&outcome](const Screen& screen) { outcome.lastHeldFrame = screen; });
    try {
        game.play();
        // Reached only when play returns; a ProgramExit supplies its own status and message, and
        // the state below is collected either way.
        outcome.status = exitStatus::success;
    } catch (const ProgramExit& exit) {
        outcome.status = exit.status();
        outcome.message = exit.what();
    }
    outcome.screen = console.screen();
    outcome.board = game.board();
    outcome.pegCount = game.pegCount();
    outcome.inputWaits = presenter.waitsSeen();
    outcome.pauses = presenter.pausesSeen();
    for (const std::chrono::microseconds length : presenter.pauseLengths()) {
        // Multiplied before dividing, since whole-number division first would turn any pause under
        // a second into 0.
        outcome.pauseCounts.push_back(length.count() * defaultCountRate / 1'000'000);
        outcome.pauseLengths.push_back(length);
    }
    outcome.step = game.currentStep();
    outcome.replayQuestion = game.replayQuestion();
    return outcome;
}

std::string jump(int from, int to) {
    return std::to_string(from) + "\n" + std::to_string(to) + "\n";
}

// The leading 1 answers the blank-hole prompt; thirteen jumps then take 14 pegs down to one, in
// hole 13.
const std::string winningGame = "1\n" + jump(4, 1) + jump(9, 2) + jump(11, 4) + jump(12, 5) +
                                jump(2, 7) + jump(3, 8) + jump(10, 3) + jump(1, 6) + jump(7, 9) +
                                jump(14, 12) + jump(6, 13) + jump(12, 14) + jump(15, 13);

std::string pegs(const Board& board) {
    std::string text;
    // The board is indexed by hole number, so index 0 is skipped; only hole 5 empty gives
    // "xxxx.xxxxxxxxxx".
    for (int hole = 1; hole <= holeCount; ++hole) {
        text += board[static_cast<std::size_t>(hole)] == peg ? 'x' : '.';
    }
    return text;
}

} // namespace zevra::testing
