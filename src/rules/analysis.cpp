#include "rules/analysis.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace zevra {

namespace {

// Each jump as the holes it needs filled and the hole it needs empty.
struct JumpMasks {
    Position filled;
    Position landing;
};
constexpr std::array<JumpMasks, jumpTable.size()> jumpMasks = [] {
    std::array<JumpMasks, jumpTable.size()> masks{};
    for (std::size_t i = 0; i < jumpTable.size(); ++i) {
        const JumpRule& rule = jumpTable[i];
        masks[i] = {static_cast<Position>(holeBit(rule.from) | holeBit(rule.over)),
                    holeBit(rule.to)};
    }
    return masks;
}();

bool canJump(Position position, const JumpMasks& jump) {
    // With filled 0b011 and landing 0b100, position 0b011 passes, while 0b111 fails because the
    // landing hole is taken.
    return (position & jump.filled) == jump.filled && (position & jump.landing) == 0;
}

bool canJump(Position position, const JumpRule& rule) {
    return canJump(position,
                   JumpMasks{static_cast<Position>(holeBit(rule.from) | holeBit(rule.over)),
                             holeBit(rule.to)});
}

// The next larger position with as many pegs (the next number with as many bits set): the
// lowest run of pegs gives its top peg to the next hole up and the rest go to the bottom.
constexpr std::uint32_t nextWithAsManyPegs(std::uint32_t position) {
    const std::uint32_t lowest = position & (~position + 1);
    const std::uint32_t carried = position + lowest;
    return (((carried ^ position) >> 2) / lowest) | carried;
}
static_assert(nextWithAsManyPegs(0b0111) == 0b1011 && nextWithAsManyPegs(0b1011) == 0b1101 &&
              nextWithAsManyPegs(0b1110) == 0b10011);

// Every position's outlook. A jump takes one peg away, so a position's outlook follows from
// those of one peg fewer: filled in order of the number of pegs, each position visited once.
std::unique_ptr<std::array<Outlook, positionCount>> analyse() {
    auto outlooks = std::make_unique<std::array<Outlook, positionCount>>();
    (*outlooks)[0] = Outlook{0U, 0};
    for (int pegs = 1; pegs <= holeCount; ++pegs) {
        for (std::uint32_t p = (1U << pegs) - 1; p < positionCount; p = nextWithAsManyPegs(p)) {
            const auto position = static_cast<Position>(p);
            Outlook outlook{pegs == 1 ? 1U : 0U, pegs};
            for (const JumpMasks& jump : jumpMasks) {
                if (canJump(position, jump)) {
                    const auto next =
                        static_cast<Position>((position & ~jump.filled) | jump.landing);
                    outlook.waysToWin += (*outlooks)[next].waysToWin;
                    outlook.fewestPegs = std::min(outlook.fewestPegs, (*outlooks)[next].fewestPegs);
                }
            }
            (*outlooks)[position] = outlook;
        }
    }
    return outlooks;
}

const std::array<Outlook, positionCount>& outlooks() {
    static const auto table = analyse();
    return *table;
}

} // namespace

Position positionOf(const Board& board) {
    Position position = 0;
    for (int hole = 1; hole <= holeCount; ++hole) {
        if (board[static_cast<std::size_t>(hole)] == peg) {
            position |= holeBit(hole);
        }
    }
    return position;
}

// An emptyHole outside 1 to holeCount empties nothing: the board stays as resetBoard left it.
Position startPosition(int emptyHole) {
    Board board{};
    resetBoard(board);
    if (emptyHole >= 1 && emptyHole <= holeCount) {
        board[static_cast<std::size_t>(emptyHole)] = empty;
    }
    return positionOf(board);
}

std::vector<JumpRule> jumpsOn(Position position) {
    std::vector<JumpRule> jumps;
    for (const JumpRule& rule : jumpTable) {
        if (canJump(position, rule)) {
            jumps.push_back(rule);
        }
    }
    return jumps;
}

Position afterJump(Position position, const JumpRule& rule) {
    return static_cast<Position>((position & ~holeBit(rule.from) & ~holeBit(rule.over)) |
                                 holeBit(rule.to));
}

Outlook outlookOf(Position position) {
    return outlooks()[position];
}

// Empty only when no jump is possible, since the fewest pegs of a position with jumps come from
// one of them.
std::vector<JumpRule> bestJumps(Position position) {
    const int fewest = outlookOf(position).fewestPegs;
    std::vector<JumpRule> best;
    for (const JumpRule& rule : jumpsOn(position)) {
        if (outlookOf(afterJump(position, rule)).fewestPegs == fewest) {
            best.push_back(rule);
        }
    }
    return best;
}

// Ties go to the jump listed first in jumpTable. The loop ends because each jump takes a peg away.
std::vector<JumpRule> bestGame(Position position) {
    std::vector<JumpRule> game;
    for (auto best = bestJumps(position); !best.empty(); best = bestJumps(position)) {
        game.push_back(best.front());
        position = afterJump(position, best.front());
    }
    return game;
}

// Builds a new table and drops it at each call; the one the lookups share is neither used nor
// filled.
void analyseEveryPosition() {
    static_cast<void>(analyse());
}

} // namespace zevra
