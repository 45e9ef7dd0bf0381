#pragma once
// How the screen is shown on a real display, apart from any window system: the picture at its
// 4:3 shape, the whole-number prescale that keeps it crisp, the parts of a new picture that
// changed, and where a text cell and the typing cursor show on it. The picture itself at any
// size is picture_fit's; where a click or a tap lands, hit_test's; the keys typed ahead,
// type_ahead's; the cursor's blink, typing_cursor's; where a window goes, window_place's.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "platform/screen.hpp"
#include "presenters/typing_cursor.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zevra {

// The monitor the game was made for showed the 640 x 350 pixels at 4:3.
inline constexpr int displayAspectWidth = 4;
inline constexpr int displayAspectHeight = 3;
// The height of the picture at 4:3 and 640 wide: --scale N makes a window of N times this.
inline constexpr int scaleUnitHeight = screenWidth * displayAspectHeight / displayAspectWidth;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle centred in an output of that size; black bars fill the rest.
Rect fitDisplayAspect(int outputWidth, int outputHeight);

// A screenshot's size (at 0, 0): the picture as the window shows it, but never smaller than the
// default window's 1280 x 960.
Rect screenshotSize(int outputWidth, int outputHeight);

// Whole-number enlargements of the screen that reach at least the target size, so that a
// nearest-neighbour copy followed by a smooth reduction gives even rows and sharp edges.
struct Prescale {
    int x = 1;
    int y = 1;
    friend bool operator==(const Prescale&, const Prescale&) = default;
};
Prescale prescaleFor(const Rect& target);

// What a picture drawn anew in part must draw: the boxes of the screen where its pixels differ
// from the screen shown before (or, for a picture drawn whole over one colour, from a screen
// of that colour index). One box for each band of such rows, bands with fewer than bandGap
// rows between them being one, as wide as its differing pixels: two drawings far apart stay
// apart.
inline constexpr int bandGap = 8;
std::vector<Rect> changedBands(std::span<const std::uint8_t> before,
                               std::span<const std::uint8_t> after);
std::vector<Rect> bandsUnlike(std::span<const std::uint8_t> pixels, std::uint8_t colour);

// A text cell's box of screen pixels; a column past the last (a wrap pending) is the last's.
Rect cellOnScreen(TextPosition cell);
// Where a text cell shows on a picture of the screen stretched over the target.
Rect cellRect(TextPosition cell, const Rect& target);

// Where the cursor shows on a picture of the screen stretched over the target: one band of scan
// lines, or two when its shape wraps; with a wrap pending, on the last cell of the row.
std::vector<Rect> cursorBands(const TypingCursor& cursor, const Rect& target);

} // namespace zevra
