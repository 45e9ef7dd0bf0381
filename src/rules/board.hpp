#pragma once
// The board: which of the 15 holes hold a peg, and the jumps the game allows.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace zevra {

inline constexpr int holeCount = 15;

// Occupancy of the holes: cells 1 to 15 are holes 1 to 15, numbered row by row from the apex;
// cell 0 belongs to no hole. A cell holds 1 for a peg and 0 for an empty hole.
using Board = std::array<std::uint8_t, holeCount + 1>;

inline constexpr std::uint8_t peg = 1;
inline constexpr std::uint8_t empty = 0;

struct JumpRule {
    int from = 0;
    int over = 0;
    int to = 0;
    friend bool operator==(const JumpRule&, const JumpRule&) = default;
};

// The 36 jumps: three consecutive holes on a row or a slant, each line taken both ways, grouped
// by destination in the order the move check tries them.
inline constexpr std::array<JumpRule, 36> jumpTable = {{
    {4, 2, 1},    {6, 3, 1},    {7, 4, 2},   {9, 5, 2},    {8, 5, 3},   {10, 6, 3},
    {1, 2, 4},    {6, 5, 4},    {11, 7, 4},  {13, 8, 4},   {14, 9, 5},  {12, 8, 5},
    {1, 3, 6},    {4, 5, 6},    {15, 10, 6}, {13, 9, 6},   {2, 4, 7},   {9, 8, 7},
    {10, 9, 8},   {3, 5, 8},    {2, 5, 9},   {7, 8, 9},    {8, 9, 10},  {3, 6, 10},
    {4, 7, 11},   {13, 12, 11}, {5, 8, 12},  {14, 13, 12}, {4, 8, 13},  {6, 9, 13},
    {11, 12, 13}, {15, 14, 13}, {5, 9, 14},  {12, 13, 14}, {6, 10, 15}, {13, 14, 15},
}};

// The holes a peg in a hole can land in, ascending: at most four.
struct LandingHoles {
    std::array<int, 4> holes{};
    std::size_t count = 0;
    const int* begin() const { return holes.data(); }
    const int* end() const { return holes.data() + count; }
    std::size_t size() const { return count; }
};

// Read off the jump table, so the two can never disagree; ascending by landing hole.
constexpr LandingHoles landingHoles(int from) {
    LandingHoles landing;
    for (int to = 1; to <= holeCount; ++to) {
        for (const JumpRule& rule : jumpTable) {
            if (rule.from == from && rule.to == to && landing.count < landing.holes.size()) {
                landing.holes[landing.count++] = to;
            }
        }
    }
    return landing;
}

// The hole a typed number names: exactly a whole number from 1 to 15, or none.
std::optional<int> holeNamed(float typed);

// Every hole gets a peg; cell 0 is left as it is.
void resetBoard(Board& board);

// The rule that jumps from one typed number to another, if any.
std::optional<JumpRule> findJump(float from, float to);

// The jumping peg leaves its hole, the jumped peg is removed, the landing hole gains the peg.
void applyJump(Board& board, const JumpRule& rule);

int countPegsOn(const Board& board);

} // namespace zevra
