#pragma once
// The screen's checks of what its operations are given: a colour within its range, a point on
// the screen. A fault is the screen's error, never a write outside the pixels.

#include "platform/program_exit.hpp"
#include "platform/screen.hpp"

#include <string>

namespace zevra::screen_checks {

inline void checkColour(int colour, int limit, const char* what) {
    if (colour < 0 || colour >= limit) {
        screenError(std::string(what) + " " + std::to_string(colour) + " is out of range");
    }
}

inline void checkOnScreen(Point p, const char* what) {
    if (p.x < 0 || p.x >= screenWidth || p.y < 0 || p.y >= screenHeight) {
        screenError(std::string(what) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") is off the screen");
    }
}

} // namespace zevra::screen_checks
