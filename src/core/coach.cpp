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
    return keys + "n\n";
}

std::string outlookLine(Position position) {
    const Outlook outlook = outlookOf(position);
    if (outlook.waysToWin > 0) {
        return "Can still be won: " + groupedNumber(outlook.waysToWin) +
               (outlook.waysToWin == 1 ? " way" : " ways");
    }
    return "Cannot be won now: best is " + pegsText(outlook.fewestPegs) + " left";
}

void coachGame(Game& game, Console& console) {
    game.onStep([coach = Coach{}, &console](Step step, const Board& board) mutable {
        if (const auto line = coach.lineFor(step, board)) {
            console.showAside(*line);
        }
    });
}

std::optional<std::string> Coach::lineFor(Step step, const Board& board) {
    switch (step) {
    case Step::newGame:
        start_.reset();
        return std::string{};
    case Step::askSourceHole:
        if (!start_) {
            start_ = positionOf(board);
        }
        return outlookLine(positionOf(board));
    case Step::endGame: {
        const int left = std::popcount(positionOf(board));
        if (!start_) {
            return std::string{};
        }
        const int best = outlookOf(*start_).fewestPegs;
        if (left <= best) {
            return "Left " + pegsText(left) + ": the best there is from this start";
        }
        return "Left " + pegsText(left) + "; the best from this start is " + pegsText(best);
    }
    default:
        return std::nullopt;
    }
}

} // namespace zevra
