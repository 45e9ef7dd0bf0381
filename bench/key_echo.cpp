// key_echo [--keys N] [--at ROW COLUMN] PROGRAM [ARGS...]: starts PROGRAM (a window that waits
// at a line prompt, as `zevra --windowed` does at the blank hole's) under the X server of
// $DISPLAY, waits for the typing cursor in that text cell (row 12, column 44 unless told: the
// blank hole's answer), then types N keys through XTest (100 unless told: 5 and Backspace in
// turn) and times each from the moment it is sent until the cell's picture above the cursor
// changes (the echo drawn, or taken off). Prints the median and the worst, in milliseconds.
#include "x11_watch.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A part of a text cell, as window pixels: the picture stands at 4:3, centred.
struct Area {
    int x = 0;
    int y = 0;
    unsigned width = 1;
    unsigned height = 1;
};

Area cellPart(const XWindowAttributes& attributes, int row, int column, int firstLine, int lines) {
    const bool barsAtTheSides = attributes.width * 3 > attributes.height * 4;
    const int width = barsAtTheSides ? attributes.height * 4 / 3 : attributes.width;
    const int height = barsAtTheSides ? attributes.height : attributes.width * 3 / 4;
    const int left = (attributes.width - width) / 2;
    const int top = (attributes.height - height) / 2;
    const int x0 = left + ((column - 1) * 8 + 1) * width / 640;
    const int x1 = left + (column * 8 - 1) * width / 640;
    const int y0 = top + ((row - 1) * 14 + firstLine) * height / 350;
    const int y1 = top + ((row - 1) * 14 + firstLine + lines) * height / 350;
    return Area{x0, y0, static_cast<unsigned>(std::max(x1 - x0, 1)),
                static_cast<unsigned>(std::max(y1 - y0, 1))};
}

// The area's pixels, as they are now.
std::string look(Display* display, Window window, const Area& area) {
    XImage* image =
        XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::string pixels;
    for (unsigned y = 0; y < area.height; ++y) {
        for (unsigned x = 0; x < area.width; ++x) {
            pixels += std::to_string(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)) &
                                     0xFFFFFF) +
                      ' ';
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool lit(const std::string& pixels) {
    return pixels.find_first_not_of("0 ") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    int keys = 100;
    int row = 12;
    int column = 44;
    while (argc >= 3 && argv[1][0] == '-') {
        if (std::strcmp(argv[1], "--keys") == 0) {
            keys = std::atoi(argv[2]);
            argv += 2;
            argc -= 2;
        } else if (std::strcmp(argv[1], "--at") == 0 && argc >= 4) {
            row = std::atoi(argv[2]);
            column = std::atoi(argv[3]);
            argv += 3;
            argc -= 3;
        } else {
            break;
        }
    }
    if (argc < 2 || keys < 1) {
        std::fprintf(stderr, "usage: key_echo [--keys N] [--at ROW COLUMN] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = watch::openDisplay("key_echo");
    if (display == nullptr) {
        return 1;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == 0) {
        std::fprintf(stderr, "key_echo: the X server has no XTest\n");
        return 1;
    }
    const watch::Started started = watch::startAndFindWindow(display, argv + 1);
    if (started.window == 0) {
        std::fprintf(stderr, "key_echo: the program ended before its window showed\n");
        return 1;
    }
    const Window window = started.window;
    // The prompt waits once the cursor blinks in the cell's two lowest scan lines, on, off and
    // on, with the glyph's lines above it empty (the opening's pictures light them too), all at
    // one size of the window: a window placed anew after it mapped (on a small desktop) has
    // its cell elsewhere, so the cell is found again at each new size and the blink watched
    // again.
    Area cursor;
    // The glyph's lines, above the cursor: they change with the echo alone, never with a blink.
    Area echo;
    XWindowAttributes size{};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    constexpr bool blink[] = {true, false, true};
    for (std::size_t seen = 0; seen < std::size(blink);) {
        XWindowAttributes now{};
        XGetWindowAttributes(display, window, &now);
        if (now.width != size.width || now.height != size.height) {
            size = now;
            cursor = cellPart(size, row, column, 12, 2);
            echo = cellPart(size, row, column, 1, 10);
            seen = 0;
        }
        if (!lit(look(display, window, echo)) &&
            lit(look(display, window, cursor)) == blink[seen]) {
            ++seen;
            continue;
        }
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "key_echo: no typing cursor blinks at row %d, column %d\n", row,
                         column);
            watch::stop(display, started.child);
            return 1;
        }
        usleep(5000);
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode typed[] = {XKeysymToKeycode(display, XK_5),
                             XKeysymToKeycode(display, XK_BackSpace)};
    std::vector<double> took;
    for (int i = 0; i < keys; ++i) {
        const std::string before = look(display, window, echo);
        const KeyCode key = typed[i % 2];
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        const auto sent = Clock::now();
        XFlush(display);
        // Looked at every quarter of a millisecond: a measuring tool may poll, the game does not.
        while (look(display, window, echo) == before) {
            if (Clock::now() - sent > std::chrono::seconds(2)) {
                std::fprintf(stderr, "key_echo: key %d was not echoed within 2 s\n", i + 1);
                watch::stop(display, started.child);
                return 1;
            }
            usleep(250);
        }
        took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        // A pause that falls anywhere in the cursor's blink before the next key.
        usleep(static_cast<useconds_t>(20'000 + (i * 7'919) % 30'000));
    }
    std::sort(took.begin(), took.end());
    std::printf("key echo: median %.1f ms, worst %.1f ms over %zu keys\n", took[took.size() / 2],
                took.back(), took.size());
    watch::stop(display, started.child);
    return 0;
}
