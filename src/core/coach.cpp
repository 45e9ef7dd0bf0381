/*
 * Turns the analysis of peg positions into text: reports and key scripts for a starting hole, and
 * a line of advice that follows a running game. The game's step callback hands each step and board
 * to the coach, which records them, decides whether a new line is due and words it. The position
 * at a game's first question for a source hole is kept until the next new game, because the
 * closing line compares the result with the best possible from there.
 */
#include "core/coach.hpp"

#include <bit>

namespace zevra {

namespace {

std::string pegsText(int count) {
    return std::to_string(count) + (count == 1 ? " peg" : " pegs");
}

} // namespace

std::string groupedNumber(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 29760 that is
        // at i = 2, giving 29,760. Without i > 0, 123456 would begin with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string solveReport(int emptyHole) {
    const Outlook outlook = outlookOf(startPosition(emptyHole));
    return "Hole " + std::to_string(emptyHole) + " empty: " + groupedNumber(outlook.waysToWin) +
           (outlook.waysToWin == 1 ? " way" : " ways") + " to win, fewest pegs left " +
           std::to_string(outlook.fewestPegs) + "\n";
}

std::string bestGameKeys(int emptyHole) {
    std::string keys = std::to_string(emptyHole) + "\n";
    for (const JumpRule& jump : bestGame(startPosition(emptyHole))) {
        keys += std::to_string(jump.from) + "\n" + std::to_string(jump.to) + "\n";
    }
    // The n answers the question after the last jump, so the keys also end the run.
    return keys + "n\n";
}

std::string outlookLine(Position position) {
    const Outlook outlook = outlookOf(position);
    std::string line = outlook.waysToWin > 0
                           ? "Can still be won: " + groupedNumber(outlook.waysToWin) +
                                 (outlook.waysToWin == 1 ? " way" : " ways")
                           : "Cannot be won now: best is " + pegsText(outlook.fewestPegs) + " left";
    // One jump that keeps that outcome within reach, when a jump is left at all. The line is
    // plain ASCII: a window's title in another alphabet is not set on X11 in the C locale.
    if (const std::vector<JumpRule> best = bestJumps(position); !best.empty()) {
        line += " - " + std::to_string(best.front().from) + " over " +
                std::to_string(best.front().over) + " into " + std::to_string(best.front().to);
    }
    return line;
}

void coachGame(Game& game, Console& console) {
    // The handler owns its coach, and is mutable because each step changes it. The console is held
    // by reference, so it must outlive the handler.
    game.onStep([coach = Coach{}, &console](Step step, const Board& board) mutable {
        if (const auto line = coach.lineFor(step, board)) {
            console.showAside(*line);
        }
    });
}

void Coach::watch(Step step, const Board& board) {
    if (step == Step::newGame) {
        // Forgotten here so that the next game's first turn sets it again; later turns find it set
        // and leave it alone.
        start_.reset();
    } else if (step == Step::askSourceHole && !start_) {
        start_ = positionOf(board);
    }
    lastStep_ = step;
    lastBoard_ = board;
}

std::optional<std::string> Coach::lineFor(Step step, const Board& board) {
    // Recorded before the filter below, so lineNow speaks of the latest step even when that step
    // gave no new line.
    watch(step, board);
    // The line changes when a turn begins, when the game ends and when a new one is set up.
    if (step != Step::newGame && step != Step::askSourceHole && step != Step::endGame) {
        return std::nullopt;
    }
    return lineOf(step, board);
}

std::string Coach::lineNow() const {
    return lineOf(lastStep_, lastBoard_);
}

std::string Coach::lineOf(Step step, const Board& board) const {
    if (!start_ || step == Step::startUp || step == Step::newGame) {
        return {};
    }
    if (step != Step::endGame && step != Step::endProgram) {
        return outlookLine(positionOf(board));
    }
    // A position has one bit set for each peg, so the bit count is the number left. With 3 left
    // and a best of 1, the second wording is used.
    const int left = std::popcount(positionOf(board));
    const int best = outlookOf(*start_).fewestPegs;
    if (left <= best) {
        return "Left " + pegsText(left) + ": the best there is from this start";
    }
    return "Left " + pegsText(left) + "; the best from this start is " + pegsText(best);
}

} // namespace zevra
