#pragma once
// Where a window goes on the desktop, apart from any window system: its size for --scale or
// the desktop's density, what it says when it is not the size asked for, its place with its
// frame on the usable area, and the monitor it opens on.
#include "presenters/presentation.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace zevra {

// The frame a window manager puts around a window.
struct Decorations {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A window's inside is never smaller than this: a smaller picture cannot be read.
inline constexpr int smallestWindowWidth = 320;
inline constexpr int smallestWindowHeight = 240;

// The inner size of a window that fits, with its decorations, into the desktop's usable area:
// for --scale N the largest whole scale up to N (scale tells which), else (no scale asked, or
// not even --scale 1 fits) 1280 x 960 times the desktop's density (2 where the desktop draws
// at 192 dpi) or the largest 4:3 size that fits, never below the smallest window.
struct WindowFit {
    int width = 0;
    int height = 0;
    std::optional<int> scale;
    friend bool operator==(const WindowFit&, const WindowFit&) = default;
};
WindowFit fitWindow(std::optional<int> scale, int usableWidth, int usableHeight,
                    const Decorations& decorations, double density = 1.0);

// What a start in a window tells when the window is not of the --scale asked for: the scale
// it lowered to, else the size it took where not even --scale 1 fits; none when it is.
std::optional<std::string> smallerWindowNotice(std::optional<int> scale, const WindowFit& fit,
                                               int usableWidth, int usableHeight,
                                               const Decorations& frame);

// The inside of the window a start in a window has: the fitted size, centred with its frame
// on the usable area (at its top left when even the smallest window does not fit).
Rect placeWindow(std::optional<int> scale, const Rect& usable, const Decorations& frame,
                 double density = 1.0);

// The monitor a window opens on, of the desktop's monitors (the primary first): the one under
// the pointer, else the primary. Leaving full screen places a start's window again, on the
// monitor full screen filled, so that every round trip ends where the first began.
std::size_t monitorForStart(std::span<const Rect> monitors, std::optional<Point> pointer);

} // namespace zevra
