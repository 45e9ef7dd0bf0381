#include "graphics/numerals.hpp"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace zevra {

namespace {

struct CellOffset {
    int dx = 0;
    int dy = 0;
};

// A straight run of pixels in the cell, drawn from its first pixel on.
struct Run {
    CellOffset first;
    int length = 0;
    bool vertical = false;
};

// The segments are 4 pixels long and leave the corners of the digit box open.
constexpr std::array<Run, 8> strokeRuns = {{
    {{4, 0}, 4, false},  // a: top
    {{8, 1}, 4, true},   // b: upper right
    {{8, 6}, 4, true},   // c: lower right
    {{4, 10}, 4, false}, // d: bottom
    {{3, 6}, 4, true},   // e: lower left
    {{3, 1}, 4, true},   // f: upper left
    {{4, 5}, 4, false},  // g: middle
    {{0, 0}, 11, true},  // tens bar
}};

// The 1 is no stroke but a full-height bar in the left one of the digit box's middle columns.
constexpr Run barOfOne{{5, 0}, 11, true};

// Up to capacity items, fixed in size so that the recipes are made at compile time: a table
// built at start-up could fail for want of memory before the program could say so.
template <typename T, std::size_t capacity>
struct FewOf {
    constexpr FewOf() = default;
    constexpr FewOf(std::initializer_list<T> items) {
        for (const T item : items) {
            values.at(count++) = item;
        }
    }
    constexpr const T* begin() const { return values.data(); }
    constexpr const T* end() const { return values.data() + count; }

    std::array<T, capacity> values{};
    std::size_t count = 0;
};

struct Recipe {
    FewOf<Stroke, 7> strokes;
    FewOf<CellOffset, 3> extraPoints;
};

using enum Stroke;

// The strokes of each number in drawing order; 11 and 14 close gaps with extra points.
constexpr std::array<Recipe, 16> recipes = {{
    {},
    {},
    {{a, b, g, e, d}, {}},
    {{a, b, g, c, d}, {}},
    {{f, b, g, c}, {}},
    {{a, f, g, c, d}, {}},
    {{a, f, g, e, c, d}, {}},
    {{a, b, c}, {}},
    {{a, f, b, g, e, c, d}, {}},
    {{a, f, b, g, c, d}, {}},
    {{tensBar, a, f, b, e, c, d}, {}},
    {{tensBar, b, c}, {{8, 0}, {8, 5}, {8, 10}}},
    {{tensBar, a, b, g, e, d}, {}},
    {{tensBar, a, b, g, c, d}, {}},
    {{tensBar, f, b, g, c}, {{8, 0}, {3, 0}, {8, 10}}},
    {{tensBar, a, f, g, c, d}, {}},
}};

void plotInCell(Screen& screen, NumeralCell cell, CellOffset offset) {
    screen.plotPoint(Point{cell.topLeft.x + offset.dx, cell.topLeft.y + offset.dy}, numeralColour);
}

void drawRun(Screen& screen, const Run& run, NumeralCell cell) {
    for (int i = 0; i < run.length; ++i) {
        plotInCell(screen, cell,
                   CellOffset{run.first.dx + (run.vertical ? 0 : i),
                              run.first.dy + (run.vertical ? i : 0)});
    }
}

} // namespace

void drawStroke(Screen& screen, Stroke stroke, NumeralCell cell) {
    drawRun(screen, strokeRuns[static_cast<std::size_t>(stroke)], cell);
}

void drawNumeral(Screen& screen, int number, NumeralCell cell) {
    if (number < 1 || number > 15) {
        return;
    }
    if (number == 1) {
        drawRun(screen, barOfOne, cell);
        return;
    }
    const Recipe& recipe = recipes[static_cast<std::size_t>(number)];
    for (Stroke stroke : recipe.strokes) {
        drawStroke(screen, stroke, cell);
    }
    for (CellOffset point : recipe.extraPoints) {
        plotInCell(screen, cell, point);
    }
}

} // namespace zevra
