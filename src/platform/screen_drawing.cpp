// The drawing operations: points, lines, boxes, circles and the flood fill, each clipped to
// the screen and painting over the text cells beneath.
#include "platform/program_exit.hpp"
#include "platform/screen.hpp"
#include "platform/screen_checks.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zevra {

using screen_checks::checkColour;
using screen_checks::checkOnScreen;

namespace {

// The circle's vertical offsets are squeezed so that it looks round on a 4:3 monitor.
constexpr int circleAspectNumerator = 187;
constexpr int circleAspectDenominator = 256;

int squeezed(int offset) {
    const int magnitude = (std::abs(offset) * circleAspectNumerator + circleAspectDenominator / 2) /
                          circleAspectDenominator;
    return offset < 0 ? -magnitude : magnitude;
}

// Bresenham's line from the first point to the second, both ends included.
template <typename Visit>
void walkLine(Point from, Point to, Visit visit) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    Point p = from;
    for (;;) {
        visit(p);
        if (p == to) {
            return;
        }
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            p.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

} // namespace

void Screen::plotPoint(Point p, int colour) {
    checkColour(colour, colourIndices, "colour");
    if (onScreen(p.x, p.y)) {
        setPixel(p.x, p.y, colour);
        paintedOver(p.x, p.y);
        ++revision_;
    }
}

void Screen::drawLine(Point from, Point to, int colour) {
    checkColour(colour, colourIndices, "colour");
    const auto ink = static_cast<std::uint8_t>(colour);
    // Between two points on the screen the line stays on it; other lines are clipped pixel by
    // pixel.
    if (onScreen(from.x, from.y) && onScreen(to.x, to.y)) {
        walkLine(from, to, [&](Point p) {
            pixels_[index(p.x, p.y)] = ink;
            paintedOver(p.x, p.y);
        });
    } else {
        walkLine(from, to, [&](Point p) {
            if (onScreen(p.x, p.y)) {
                pixels_[index(p.x, p.y)] = ink;
                paintedOver(p.x, p.y);
            }
        });
    }
    ++revision_;
}

void Screen::fillBox(Point corner1, Point corner2, int colour) {
    checkColour(colour, colourIndices, "colour");
    const int left = std::max(std::min(corner1.x, corner2.x), 0);
    const int right = std::min(std::max(corner1.x, corner2.x), screenWidth - 1);
    const int top = std::max(std::min(corner1.y, corner2.y), 0);
    const int bottom = std::min(std::max(corner1.y, corner2.y), screenHeight - 1);
    if (left > right || top > bottom) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            setPixel(x, y, colour);
        }
    }
    paintedOver(left, top, right, bottom);
    ++revision_;
}

void Screen::drawCircle(Point centre, int radius, int colour) {
    checkColour(colour, colourIndices, "colour");
    if (radius < 0) {
        screenError("circle radius " + std::to_string(radius) + " is negative");
    }
    auto plotClipped = [&](int x, int y) {
        if (onScreen(x, y)) {
            setPixel(x, y, colour);
            paintedOver(x, y);
        }
    };
    // The midpoint circle, one octant mirrored eight ways; consecutive outline points stay
    // neighbours after the vertical squeeze, so the outline stays closed for a flood fill.
    int x = radius;
    int y = 0;
    int decision = 1 - radius;
    while (x >= y) {
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                plotClipped(centre.x + sx * x, centre.y + squeezed(sy * y));
                plotClipped(centre.x + sx * y, centre.y + squeezed(sy * x));
            }
        }
        ++y;
        if (decision < 0) {
            decision += 2 * y + 1;
        } else {
            --x;
            decision += 2 * (y - x) + 1;
        }
    }
    ++revision_;
}

void Screen::floodFill(Point start, int paint) {
    floodFill(start, paint, paint);
}

void Screen::floodFill(Point start, int paint, int border) {
    checkColour(paint, colourIndices, "paint colour");
    checkColour(border, colourIndices, "border colour");
    checkOnScreen(start, "flood fill start");
    // Spans of a row at a time from an explicit stack, so that a large area cannot overflow
    // the call stack; a pixel joins the area when a horizontal or vertical step reaches it
    // without crossing the border colour. The marks tell pixels already taken from pixels that
    // had the paint colour before.
    // Each fill marks with a number of its own, so the marks need clearing only when the
    // numbers run out.
    if (fillMarks_.empty() || fillGeneration_ == std::numeric_limits<std::uint8_t>::max()) {
        fillMarks_.assign(pixels_.size(), 0);
        fillGeneration_ = 0;
    }
    const std::uint8_t mark = ++fillGeneration_;
    const auto borderIndex = static_cast<std::uint8_t>(border);
    auto open = [&](int x, int y) {
        const std::size_t i = index(x, y);
        return fillMarks_[i] != mark && pixels_[i] != borderIndex;
    };
    std::vector<Point> pending{start};
    while (!pending.empty()) {
        const Point seed = pending.back();
        pending.pop_back();
        if (!open(seed.x, seed.y)) {
            continue;
        }
        int left = seed.x;
        while (left > 0 && open(left - 1, seed.y)) {
            --left;
        }
        int right = seed.x;
        while (right < screenWidth - 1 && open(right + 1, seed.y)) {
            ++right;
        }
        const std::size_t first = index(left, seed.y);
        const auto length = static_cast<std::size_t>(right - left + 1);
        std::memset(&pixels_[first], paint, length);
        paintedOver(left, seed.y, right, seed.y);
        std::fill_n(fillMarks_.begin() + static_cast<std::ptrdiff_t>(first), length, mark);
        for (int y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= screenHeight) {
                continue;
            }
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool joins = open(x, y);
                if (joins && !inRun) {
                    pending.push_back(Point{x, y});
                }
                inRun = joins;
            }
        }
    }
    ++revision_;
}

} // namespace zevra
