#pragma once
// What a board can still come to: every sequence of jumps from it, counted over the 2^15
// positions of the triangle once and remembered.

#include "rules/board.hpp"

#include <cstdint>
#include <vector>

namespace zevra {

// A position as a set of holes: bit h - 1 is hole h. The page is told the pegs in this order
// too.
using Position = std::uint16_t;
inline constexpr std::size_t positionCount = std::size_t{1} << holeCount;

constexpr Position holeBit(int hole) {
    return static_cast<Position>(1U << (hole - 1));
}

Position positionOf(const Board& board);
// A fresh game's board with the one hole given empty (0: none).
Position startPosition(int emptyHole);

struct Outlook {
    // The sequences of jumps from here that end with one peg on the board.
    std::uint64_t waysToWin = 0;
    // The fewest pegs any sequence of jumps from here can leave.
    int fewestPegs = 0;
};

// The jumps that can be made on a position: the jumping and the jumped hole hold pegs and the
// landing hole is empty.
std::vector<JumpRule> jumpsOn(Position position);
Position afterJump(Position position, const JumpRule& rule);

Outlook outlookOf(Position position);
// The jumps after which the fewest pegs reachable stays as few as now, in the jump table's order.
std::vector<JumpRule> bestJumps(Position position);
// One sequence of jumps that leaves the fewest pegs reachable.
std::vector<JumpRule> bestGame(Position position);

// Works out every position's outlook from scratch, as the first query does.
void analyseEveryPosition();

} // namespace zevra
