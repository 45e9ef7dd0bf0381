#pragma once
// The board screen: the red frame, the numbered holes, the pegs and the title box.

#include "platform/screen.hpp"
#include "platform/sprite_store.hpp"
#include "rules/board.hpp"

namespace zevra {

// Where hole n's image goes (its top-left pixel): rows of holes 35 pixels apart, holes 50 apart
// within a row, each row 25 pixels further left, symmetric about x = 340.
constexpr Point holePoint(int hole) {
    int row = 1;
    while (row * (row + 1) / 2 < hole) {
        ++row;
    }
    const int k = hole - row * (row - 1) / 2;
    return Point{345 - 25 * row + 50 * (k - 1), 15 + 35 * row};
}

// The peg image lies in the middle of its hole's disc, its numeral on the hole's numeral.
constexpr Point pegPoint(int hole) {
    const Point p = holePoint(hole);
    return Point{p.x + 12, p.y + 13};
}

// The disc of hole n's image, the part a click or a tap names the hole by: 41 wide, 31 high,
// about the image's point + (20, 20).
inline constexpr int holeDiscWidth = 41;
inline constexpr int holeDiscHeight = 31;
constexpr Point holeDiscTopLeft(int hole) {
    const Point p = holePoint(hole);
    return Point{p.x, p.y + 5};
}

struct Triangle {
    Point apex;
    Point left;
    Point right;
};

inline constexpr int frameColour = 4;
inline constexpr int frameTriangles = 5;
// Frame triangle i (1 to 5): each step moves the apex and the bottom edge one pixel outward
// and the bottom corners two pixels sideways.
constexpr Triangle frameTriangle(int i) {
    return Triangle{{340, 25 - i}, {190 - 2 * i, 230 + i}, {490 + 2 * i, 230 + i}};
}

inline constexpr int titleBoxEdgeColour = 1;
inline constexpr int titleBoxColour = 2;
inline constexpr int titleBoxTriangles = 3;
inline constexpr Point titleBoxInside{146, 100};
// Title box triangle i (1 to 3) points down: its apex is the bottom point.
constexpr Triangle titleBoxTriangle(int i) {
    return Triangle{{146, 184 + i}, {50 - i, 42 - i}, {250 + i, 42 - i}};
}

// The text colour of the turns, set when the board has been drawn.
inline constexpr int playTextColour = 11;

void drawFrame(Screen& screen);
void stampPegs(Screen& screen, const SpriteStore& boardStore, const Board& board);
void drawBoard(Screen& screen, const SpriteStore& boardStore, const SpriteStore& titleStore,
               const Board& board);
void redrawBoard(Screen& screen, const SpriteStore& boardStore, const Board& board);

} // namespace zevra
