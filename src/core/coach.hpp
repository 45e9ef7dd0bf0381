#pragma once
// The coach: what the board on the screen can still come to, said beside the game and never in
// it. Nothing of it runs unless the player asks for it.

#include "core/game.hpp"
#include "rules/analysis.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace zevra {

// 1234567 as "1,234,567".
std::string groupedNumber(std::uint64_t number);

// What the analysis says of a start with one hole empty, for --solve.
std::string solveReport(int emptyHole);
// One game from that start that leaves the fewest pegs, as a key script: the hole to leave
// empty, each jump's source and destination, each on a line, and N to the question after.
std::string bestGameKeys(int emptyHole);

// "Can still be won: 1,234 ways", or "Cannot be won now: best is 2 pegs left", and while a
// jump is left one that keeps that outcome: "Can still be won: 1,234 ways - 12 over 8 into 5".
std::string outlookLine(Position position);

// Has the coach watch a game: before each step, the line for it goes beside the screen.
void coachGame(Game& game, Console& console);

class Coach {
public:
    // The line for the step the game is about to run, or none when the line stays as it is.
    // An empty line: nothing to say (the board is being set up).
    std::optional<std::string> lineFor(Step step, const Board& board);
    // Only notes the step and the board (where the game started), working nothing out: for a
    // coach that may be asked to speak later.
    void watch(Step step, const Board& board);
    // The line for the game as it stands at the last step watched.
    std::string lineNow() const;

private:
    std::string lineOf(Step step, const Board& board) const;

    // The position the game started from, known once its first turn is asked for.
    std::optional<Position> start_;
    Step lastStep_ = Step::startUp;
    Board lastBoard_{};
};

} // namespace zevra
