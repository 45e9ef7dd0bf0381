/*
 * Typed numbers are turned into holes before the jump table is searched, so a fraction or a number
 * off the board finds no jump.
 */
#include "rules/board.hpp"

namespace zevra {

std::optional<int> holeNamed(float typed) {
    for (int hole = 1; hole <= holeCount; ++hole) {
        // Floats hold 1 to 15 exactly, so exact equality works: 4 matches, 4.5 matches nothing.
        if (typed == static_cast<float>(hole)) {
            return hole;
        }
    }
    return std::nullopt;
}

void resetBoard(Board& board) {
    std::fill(board.begin() + 1, board.end(), peg);
}

std::optional<JumpRule> findJump(float from, float to) {
    const auto fromHole = holeNamed(from);
    const auto toHole = holeNamed(to);
    if (!fromHole || !toHole) {
        return std::nullopt;
    }
    for (const JumpRule& rule : jumpTable) {
        if (rule.to == *toHole && rule.from == *fromHole) {
            return rule;
        }
    }
    return std::nullopt;
}

// Occupancy is not looked at, so the caller must know the jump is possible.
void applyJump(Board& board, const JumpRule& rule) {
    board[static_cast<std::size_t>(rule.from)] = empty;
    board[static_cast<std::size_t>(rule.over)] = empty;
    board[static_cast<std::size_t>(rule.to)] = peg;
}

int countPegsOn(const Board& board) {
    return static_cast<int>(std::count(board.begin() + 1, board.end(), peg));
}

} // namespace zevra
