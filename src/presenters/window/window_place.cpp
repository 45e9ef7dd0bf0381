/*
 * Works out a window's size and position in plain arithmetic, with no window system call. The
 * fitted size comes first; placement adds the frame back around it and centres the whole, while
 * the notice compares the same fit with the scale requested. An empty scale in the fit means that
 * the size came from the density or the 4:3 fallback, so the notice must then describe it in
 * pixels.
 */
#include "presenters/window/window_place.hpp"

#include <algorithm>
#include <cmath>

namespace zevra {

WindowFit fitWindow(std::optional<int> scale, int usableWidth, int usableHeight,
                    const Decorations& decorations, double density) {
    // A frame larger than the usable area would leave zero or negative room; the floor of 1 keeps
    // the fitting below on positive sizes.
    const int roomWidth = std::max(usableWidth - decorations.left - decorations.right, 1);
    const int roomHeight = std::max(usableHeight - decorations.top - decorations.bottom, 1);
    const auto fits = [&](int times) {
        return times * screenWidth <= roomWidth && times * scaleUnitHeight <= roomHeight;
    };
    if (scale) {
        // Zero and negative scales count as 1. The loop stops at 1 without knowing whether that
        // fits, hence the second test after it.
        int fitting = std::max(*scale, 1);
        while (fitting > 1 && !fits(fitting)) {
            --fitting;
        }
        // Where not even --scale 1 fits, the largest 4:3 size that does, as without a scale.
        if (fits(fitting)) {
            return WindowFit{fitting * screenWidth, fitting * scaleUnitHeight, fitting};
        }
    }
    // Twice the picture's 4:3 size at the desktop's density when it fits (its width a
    // multiple of 4, so that it is 4:3 to the pixel).
    const int width =
        static_cast<int>(std::lround(2 * screenWidth * std::max(density, 1.0) / 4)) * 4;
    // Multiplying before dividing keeps this exact: density 1.25 gives width 1600 and height 1200.
    const int height = width * displayAspectHeight / displayAspectWidth;
    if (roomWidth >= width && roomHeight >= height) {
        return WindowFit{width, height, std::nullopt};
    }
    const Rect fit = fitDisplayAspect(roomWidth, roomHeight);
    if (fit.width < smallestWindowWidth || fit.height < smallestWindowHeight) {
        return WindowFit{smallestWindowWidth, smallestWindowHeight, std::nullopt};
    }
    return WindowFit{fit.width, fit.height, std::nullopt};
}

std::optional<std::string> smallerWindowNotice(std::optional<int> scale, const WindowFit& fit,
                                               int usableWidth, int usableHeight,
                                               const Decorations& frame) {
    // An empty fit.scale differs from any scale asked for, so the fallback sizes are reported too.
    if (!scale || fit.scale == scale) {
        return std::nullopt;
    }
    const auto size = [](int width, int height) {
        return std::to_string(width) + " x " + std::to_string(height);
    };
    std::string notice = "a window of --scale " + std::to_string(*scale) + " (" +
                         size(*scale * screenWidth, *scale * scaleUnitHeight) +
                         ") does not fit the desktop (" + size(usableWidth, usableHeight) +
                         "); using ";
    if (fit.scale) {
        return notice + "--scale " + std::to_string(*fit.scale);
    }
    // The fit doesn't say whether it overflows, so its outer size is measured again here.
    if (fit.width + frame.left + frame.right <= usableWidth &&
        fit.height + frame.top + frame.bottom <= usableHeight) {
        return notice + "a window of " + size(fit.width, fit.height) + ", the largest that fits";
    }
    return notice + "the smallest window, " + size(fit.width, fit.height) +
           ", which does not fit either";
}

Rect placeWindow(std::optional<int> scale, const Rect& usable, const Decorations& frame,
                 double density) {
    const WindowFit fit = fitWindow(scale, usable.width, usable.height, frame, density);
    const int outerWidth = fit.width + frame.left + frame.right;
    const int outerHeight = fit.height + frame.top + frame.bottom;
    // The frame's left and top are added because the result is the inside: on 1920 x 1080 at the
    // origin, a 1280 x 960 window with only a 30-pixel title bar lands at 320, 75.
    return Rect{usable.x + std::max((usable.width - outerWidth) / 2, 0) + frame.left,
                usable.y + std::max((usable.height - outerHeight) / 2, 0) + frame.top, fit.width,
                fit.height};
}

std::size_t monitorForStart(std::span<const Rect> monitors, std::optional<Point> pointer) {
    for (std::size_t i = 0; pointer && i < monitors.size(); ++i) {
        const Rect& monitor = monitors[i];
        // Right and bottom edges are exclusive, so a pointer on a shared border matches one
        // monitor only.
        if (pointer->x >= monitor.x && pointer->x < monitor.x + monitor.width &&
            pointer->y >= monitor.y && pointer->y < monitor.y + monitor.height) {
            return i;
        }
    }
    // Also the answer for an empty list, so check before indexing with it.
    return 0;
}

} // namespace zevra
