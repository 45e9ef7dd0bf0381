// Looks at a window of the game under an X server, and runs the game, for the window test:
//   x11_probe match WINDOW HEADLESS.png [SHOT.png]  the window shows the dump, at 4:3
//   x11_probe exact WINDOW HEADLESS.png             the window shows the dump's fit to its size,
//       every pixel as the window's own fit draws the whole picture at once, bars black
//   x11_probe edges WINDOW                          the picture's edges, found by its colour
//   x11_probe close WINDOW                          asks the window to close (WM_DELETE_WINDOW)
//   x11_probe shot-matches SHOT.png HEADLESS.png    a screenshot file shows the dump at 4:3
//   x11_probe icon WINDOW                           the window carries an icon of its own
//   x11_probe cursor WINDOW ROW COLUMN on|off       the typing cursor shows in that cell, or not
//   x11_probe pointer WINDOW shown|hidden           the pointer over the window shows, or not
//   x11_probe aside WINDOW                          prints the line beside the picture in full
//                                                   screen (the coach's), read back with the font
//   x11_probe notice WINDOW                         prints the notice over the picture, read
//       with the screen's font; fails when there is none or it reaches into the bars
//   x11_probe screen-saver root                     the X screen saver is on (prints its state)
//   x11_probe keypad-key WINDOW LABEL               prints the window point of the keypad's key
//   x11_probe keypad WINDOW shown|hidden            the keypad's keys show in the window, or not
//   x11_probe gamepad-hint WINDOW                   the gamepad's hint shows by the keypad
//   x11_probe match-picture WINDOW HEADLESS.png [SHOT.png]  as match, whatever is in the bars
//   x11_probe match-beside-coach WINDOW HEADLESS.png  as match, the coach's line in full screen
//       left out
//   x11_probe launch PIDFILE STATUSFILE PROGRAM...  runs PROGRAM with the default signal
//       actions, writes its pid, and at its end "exited N" or "signalled N"
//   x11_probe launch-sizes SIZESFILE PIDFILE STATUSFILE PROGRAM...  as launch, and writes each
//       size the game's window has from when it becomes viewable until the end, one a line
//   x11_probe signal-after MS SIGNAL PROGRAM...     runs PROGRAM, sends SIGNAL after MS ms and
//       prints how it ended
//   x11_probe first-picture HEADLESS.png PROGRAM... runs PROGRAM: the first picture its window
//       shows (the first drawing that is not all black) shows the dump, at 4:3
// Our headers first: Xlib defines macros (CursorShape among them) that clash with our names.
#include "platform/font.hpp"
#include "presenters/picture_fit.hpp"
#include "presenters/presentation.hpp"
#include "presenters/window/aside_layout.hpp"
#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/keypad.hpp"
#include "presenters/window/notice_text.hpp"
#include "support/png_reader.hpp"
#include "x11_watch.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#ifdef ZEVRA_PROBE_SCREEN_SAVER
#include <X11/extensions/scrnsaver.h>
#endif
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zevra::Point;
using zevra::Rect;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<zevra::Rgb> pixels;
    const zevra::Rgb& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

bool grab(Display* display, Window window, Shot& shot) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels.push_back(zevra::Rgb{static_cast<std::uint8_t>((p >> 16) & 0xFF),
                                             static_cast<std::uint8_t>((p >> 8) & 0xFF),
                                             static_cast<std::uint8_t>(p & 0xFF)});
        }
    }
    XDestroyImage(image);
    return true;
}

// An RGB picture file, as a screenshot is written.
bool load(const char* path, Shot& shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return false;
    }
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        shot.pixels.push_back(zevra::Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
    }
    return true;
}

void save(const Shot& shot, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<unsigned>(shot.width), static_cast<unsigned>(shot.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row;
    for (int y = 0; y < shot.height; ++y) {
        row.clear();
        for (int x = 0; x < shot.width; ++x) {
            row.insert(row.end(), {shot.at(x, y).r, shot.at(x, y).g, shot.at(x, y).b});
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

bool near(const zevra::Rgb& a, const zevra::Rgb& b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// Where the 640 x 350 picture must stand in a window of that size, worked out here from the
// numbers alone: as wide as the window and 3/4 of that high, or as high as the window and 4/3
// of that wide, whichever fits, centred.
Rect expectedPicture(int width, int height) {
    const bool barsAtTheSides = width * 3 > height * 4;
    const int pictureWidth = barsAtTheSides ? height * 4 / 3 : width;
    const int pictureHeight = barsAtTheSides ? height : width * 3 / 4;
    return Rect{(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth,
                pictureHeight};
}

// Every window pixel whose screen pixel sits in a patch of one colour must show that colour;
// pixels at colour edges may blend. The bars beside the 4:3 picture are black, unless told
// that something else (the keypad) may stand there.
int match(const Shot& shot, const zevra::testing::IndexedPng& dump, bool barsBlack = true,
          const Rect& leftOut = Rect{}) {
    const Rect target = expectedPicture(shot.width, shot.height);
    long checked = 0;
    long wrong = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (x >= leftOut.x && x < leftOut.x + leftOut.width && y >= leftOut.y &&
                y < leftOut.y + leftOut.height) {
                continue;
            }
            const bool inside = x >= target.x && x < target.x + target.width && y >= target.y &&
                                y < target.y + target.height;
            if (!inside) {
                if (!barsBlack) {
                    continue;
                }
                ++checked;
                wrong += !near(shot.at(x, y), zevra::Rgb{0, 0, 0});
                continue;
            }
            const int sx = ((x - target.x) * 2 + 1) * dump.width / (2 * target.width);
            const int sy = ((y - target.y) * 2 + 1) * dump.height / (2 * target.height);
            const int index = dump.at(sx, sy);
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy) {
                for (int dx = -1; dx <= 1 && uniform; ++dx) {
                    const int nx = sx + dx;
                    const int ny = sy + dy;
                    uniform = nx < 0 || ny < 0 || nx >= dump.width || ny >= dump.height ||
                              dump.at(nx, ny) == index;
                }
            }
            if (uniform) {
                ++checked;
                wrong += !near(shot.at(x, y), dump.palette[static_cast<std::size_t>(index)]);
            }
        }
    }
    std::printf("window %dx%d, picture %dx%d at (%d, %d): %ld pixels checked, %ld wrong\n",
                shot.width, shot.height, target.width, target.height, target.x, target.y, checked,
                wrong);
    return wrong == 0 && checked > shot.width * shot.height / 2 ? 0 : 1;
}

// Every pixel of the window as the fit of the dump to the window's picture draws it at once,
// and the bars black: a picture drawn in parts (a changed band, a blink's cell) must leave
// nothing of the picture before it.
int exact(const Shot& shot, const zevra::testing::IndexedPng& dump) {
    const Rect target = expectedPicture(shot.width, shot.height);
    zevra::PictureColours colours{};
    for (std::size_t i = 0; i < colours.size() && i < dump.palette.size(); ++i) {
        const zevra::Rgb& rgb = dump.palette[i];
        colours[i] =
            0xFF000000U | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
    }
    const zevra::PictureFit fit(target.width, target.height);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(target.width) * target.height);
    fit.draw(dump.indices, colours, Rect{0, 0, target.width, target.height}, picture.data(),
             target.width);
    long wrong = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= target.x && x < target.x + target.width && y >= target.y &&
                                y < target.y + target.height;
            const std::uint32_t wanted =
                inside ? picture[static_cast<std::size_t>(y - target.y) * target.width + x -
                                 target.x] &
                             0xFFFFFFU
                       : 0U;
            const zevra::Rgb& seen = shot.at(x, y);
            const std::uint32_t got =
                (std::uint32_t{seen.r} << 16) | (std::uint32_t{seen.g} << 8) | seen.b;
            if (got != wanted && wrong++ == 0) {
                first = " (the first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                        std::to_string(got) + " for " + std::to_string(wanted) + ")";
            }
        }
    }
    std::printf("window %dx%d, picture %dx%d at (%d, %d): %ld pixels not the fit's%s\n", shot.width,
                shot.height, target.width, target.height, target.x, target.y, wrong, first.c_str());
    return wrong == 0 ? 0 : 1;
}

// Whether the keypad's keys show: each key's face at its four corners, inside its edge (the
// label is in its middle). Prints how many keys show; all must, or none.
int keypad(const Shot& shot, bool wanted) {
    const zevra::KeypadLayout layout = zevra::keypadLayout(shot.width, shot.height);
    const zevra::Rgb face{0x55, 0x55, 0x55};
    std::size_t shown = 0;
    for (const Rect& key : layout.keys) {
        const int inset = std::max(1, std::min(key.width, key.height) / 10);
        const int left = key.x + inset;
        const int top = key.y + inset;
        const int right = key.x + key.width - 1 - inset;
        const int bottom = key.y + key.height - 1 - inset;
        shown += near(shot.at(left, top), face) && near(shot.at(right, top), face) &&
                 near(shot.at(left, bottom), face) && near(shot.at(right, bottom), face);
    }
    std::printf("%zu of %zu keypad keys shown (%s)\n", shown, layout.keys.size(),
                layout.beside ? "beside the picture" : "over its bottom band");
    return (wanted ? shown == layout.keys.size() : shown == 0) ? 0 : 1;
}

// The gamepad's hint, read back dot by dot in the screen's font where the window draws it by
// the keypad; prints what it read, line by line, and succeeds when every line is the hint's.
int gamepadHint(const Shot& shot) {
    const zevra::KeypadHint hint =
        zevra::keypadHint(zevra::keypadLayout(shot.width, shot.height), zevra::gamepadHint(),
                          expectedPicture(shot.width, shot.height));
    const zevra::Rgb white{0xFF, 0xFF, 0xFF};
    bool all = true;
    for (const zevra::KeypadHintLine& line : hint.lines) {
        std::string text;
        for (std::size_t column = 0; column < line.text.size(); ++column) {
            const int dot = line.at.dotSize;
            const int left = line.at.topLeft.x + static_cast<int>(column) * zevra::cellWidth * dot;
            zevra::Glyph seen{};
            for (int y = 0; y < zevra::cellHeight; ++y) {
                for (int x = 0; x < zevra::cellWidth; ++x) {
                    const bool lit = near(
                        shot.at(left + x * dot + dot / 2, line.at.topLeft.y + y * dot + dot / 2),
                        white);
                    seen[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(lit << (7 - x));
                }
            }
            char read = '?';
            for (char c = zevra::firstPrintable; zevra::isPrintable(c); ++c) {
                if (zevra::glyphFor(c) == seen) {
                    read = c;
                    break;
                }
            }
            text += read;
        }
        std::printf("gamepad hint: \"%s\"\n", text.c_str());
        all = all && text == line.text;
    }
    return all ? 0 : 1;
}

// The picture's edges in the window, found where its colour (not black: the title's green)
// meets the black bars; prints them beside where they must be, and fails unless they agree to
// the pixel.
int edges(const Shot& shot) {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!near(shot.at(x, y), zevra::Rgb{0, 0, 0})) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const Rect found{left, top, right - left + 1, bottom - top + 1};
    const Rect expected = expectedPicture(shot.width, shot.height);
    std::printf("window %dx%d: picture %dx%d at (%d, %d), expected %dx%d at (%d, %d)\n", shot.width,
                shot.height, found.width, found.height, found.x, found.y, expected.width,
                expected.height, expected.x, expected.y);
    return found == expected ? 0 : 1;
}

// The character of the screen's font drawn in light grey on black with its cell's top left
// there, dots of that size; '?' for a cell that holds none.
char readCell(const Shot& shot, Point topLeft, int dotSize) {
    const zevra::Rgb grey{0xAA, 0xAA, 0xAA};
    zevra::Glyph seen{};
    bool readable = true;
    for (int y = 0; y < zevra::cellHeight; ++y) {
        for (int x = 0; x < zevra::cellWidth; ++x) {
            const zevra::Rgb& dot = shot.at(topLeft.x + x * dotSize + dotSize / 2,
                                            topLeft.y + y * dotSize + dotSize / 2);
            const bool lit = near(dot, grey);
            readable = readable && (lit || near(dot, zevra::Rgb{0, 0, 0}));
            seen[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(lit << (7 - x));
        }
    }
    for (char c = zevra::firstPrintable; readable && zevra::isPrintable(c); ++c) {
        if (zevra::glyphFor(c) == seen) {
            return c;
        }
    }
    return '?';
}

// The line beside the screen where a window in full screen writes it, read back line by line
// until one is blank, the lines joined by spaces. Prints what it read.
int aside(const Shot& shot) {
    const auto layout = zevra::asideLayout(shot.width, shot.height, "-");
    std::string text;
    const int pitch = zevra::cellHeight * layout->dotSize;
    for (Point line = layout->topLeft; line.y + pitch <= layout->area.y + layout->area.height;
         line.y += pitch) {
        std::string read;
        for (std::size_t column = 0; column < layout->columns; ++column) {
            read += readCell(
                shot,
                Point{line.x + static_cast<int>(column) * zevra::cellWidth * layout->dotSize,
                      line.y},
                layout->dotSize);
        }
        read.erase(read.find_last_not_of(' ') + 1);
        if (read.empty()) {
            break;
        }
        text += (text.empty() ? "" : " ") + read;
    }
    // Its band holds its text and nothing else: no pixel of the picture drawn into it.
    long stray = 0;
    const zevra::Rgb grey{0xAA, 0xAA, 0xAA};
    for (int y = layout->area.y; y < layout->area.y + layout->area.height; ++y) {
        for (int x = layout->area.x; x < layout->area.x + layout->area.width; ++x) {
            stray += shot.at(x, y) != zevra::Rgb{0, 0, 0} && shot.at(x, y) != grey;
        }
    }
    std::printf("beside the picture, %s at (%d, %d), dots of %d, %ld stray pixels: \"%s\"\n",
                layout->overPicture ? "over its bottom band" : "in a bar", layout->topLeft.x,
                layout->topLeft.y, layout->dotSize, stray, text.c_str());
    std::printf("%s\n", text.c_str());
    return !text.empty() && text.find('?') == std::string::npos && stray == 0 ? 0 : 1;
}

// The notice's text, read back dot by dot in the screen's font where the window draws it over
// the picture; '?' for a cell that holds no character. The bars beside the picture must stay
// black. Prints what it read.
int notice(const Shot& shot) {
    const Rect picture = expectedPicture(shot.width, shot.height);
    long barPixelsLit = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                                y < picture.y + picture.height;
            barPixelsLit += !inside && !near(shot.at(x, y), zevra::Rgb{0, 0, 0});
        }
    }
    const zevra::NoticeLayout layout = zevra::noticeLayout(picture);
    std::string text;
    for (std::size_t column = 0; column < layout.columns; ++column) {
        const Rect cell = zevra::noticeCell(layout, column);
        text += readCell(shot, Point{cell.x, cell.y}, layout.dotSize);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("notice over the picture %dx%d at (%d, %d): \"%s\"; %ld pixels of the bars lit\n",
                picture.width, picture.height, picture.x, picture.y, text.c_str(), barPixelsLit);
    std::printf("%s\n", text.c_str());
    return !text.empty() && text.find('?') == std::string::npos && barPixelsLit == 0 ? 0 : 1;
}

// The pointer as the server shows it, which must be over the window: shown when its image has
// a pixel that is not wholly transparent.
int pointer(Display* display, Window window, bool wanted) {
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    XWindowAttributes attributes{};
    if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons) == 0 ||
        XGetWindowAttributes(display, window, &attributes) == 0 || x < 0 || y < 0 ||
        x >= attributes.width || y >= attributes.height) {
        std::printf("the pointer at (%d, %d) is not over the window\n", rootX, rootY);
        return 2;
    }
    int eventBase = 0;
    int errorBase = 0;
    XFixesCursorImage* image = XFixesQueryExtension(display, &eventBase, &errorBase) != 0
                                   ? XFixesGetCursorImage(display)
                                   : nullptr;
    if (image == nullptr) {
        std::printf("no XFixes: the pointer's image cannot be read\n");
        return 2;
    }
    int opaque = 0;
    for (int i = 0; i < image->width * image->height; ++i) {
        opaque += ((image->pixels[i] >> 24) & 0xFFU) != 0;
    }
    std::printf("pointer %dx%d at (%d, %d) in the window: %d pixels not transparent\n",
                image->width, image->height, x, y, opaque);
    XFree(image);
    return (opaque > 0) == wanted ? 0 : 1;
}

// Starts the program with SIGINT and SIGTERM at their default actions (a background job of a
// shell starts with SIGINT ignored).
pid_t spawn(char** argv) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    return child;
}

// How a process ended, as its parent sees it: exited by itself, or killed by a signal.
std::string howItEnded(pid_t child) {
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(raw) ? "exited " + std::to_string(WEXITSTATUS(raw))
                          : "signalled " + std::to_string(WTERMSIG(raw));
}

// A file of the probe's for the test to read: each line, ended.
void writeLines(const char* path, const std::vector<std::string>& lines) {
    if (std::FILE* file = std::fopen(path, "w")) {
        for (const std::string& line : lines) {
            std::fprintf(file, "%s\n", line.c_str());
        }
        std::fclose(file);
    }
}

int launch(const char* pidFile, const char* statusFile, char** argv) {
    const pid_t child = spawn(argv);
    writeLines(pidFile, {std::to_string(child)});
    writeLines(statusFile, {howItEnded(child)});
    return 0;
}

// As launch, watching the game's window from before it is made: the size it has as it becomes
// viewable, and each size it is given after, one a line ("990x743") in the order they came. A
// window sized anew after it maps has been drawn twice.
int launchNotingSizes(const char* sizesFile, const char* pidFile, const char* statusFile,
                      char** argv) {
    Display* display = watch::openDisplay("x11_probe");
    if (display == nullptr) {
        return 2;
    }
    const pid_t child = spawn(argv);
    const int childEnds = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    writeLines(pidFile, {std::to_string(child)});
    if (childEnds < 0) {
        std::fprintf(stderr, "x11_probe: cannot watch the program's end (pidfd_open)\n");
        ::kill(child, SIGKILL);
        howItEnded(child);
        return 2;
    }
    watch::WindowFinder finder(display, watch::zevraTitle);
    Window window = 0;
    // Events the server made before the size was asked for tell of earlier sizes.
    unsigned long sizeAsked = 0;
    std::vector<std::string> sizes;
    auto note = [&](int width, int height) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        if (sizes.empty() || sizes.back() != size) {
            sizes.push_back(size);
        }
    };
    for (;;) {
        if (XPending(display) == 0) {
            pollfd wakes[]{{ConnectionNumber(display), POLLIN, 0}, {childEnds, POLLIN, 0}};
            ::poll(wakes, 2, -1);
            if ((wakes[1].revents & POLLIN) != 0) {
                break;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (window == 0) {
            window = finder.consider(event);
            if (window != 0) {
                sizeAsked = NextRequest(display);
                XWindowAttributes attributes{};
                XGetWindowAttributes(display, window, &attributes);
                note(attributes.width, attributes.height);
            }
        } else if (event.type == ConfigureNotify && event.xconfigure.window == window &&
                   event.xconfigure.serial >= sizeAsked) {
            note(event.xconfigure.width, event.xconfigure.height);
        }
    }
    ::close(childEnds);
    XCloseDisplay(display);
    writeLines(sizesFile, sizes);
    writeLines(statusFile, {howItEnded(child)});
    return 0;
}

int signalAfter(int ms, int signal, char** argv) {
    const pid_t child = spawn(argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(child, signal);
    std::printf("%s\n", howItEnded(child).c_str());
    return 0;
}

int close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

// The window's first picture, looked at each time the X server says the window was drawn:
// the first look that finds a pixel that is not black is matched with the dump. Each look holds
// the server for itself, so that the program draws nothing meanwhile: a picture the window
// showed even for a moment is the one looked at, however soon another follows.
int firstPicture(const char* dumpPath, char** program) {
    const auto dump = zevra::testing::readIndexedPng(dumpPath);
    if (!dump) {
        std::fprintf(stderr, "x11_probe: cannot read %s\n", dumpPath);
        return 2;
    }
    Display* display = watch::openDisplay("x11_probe");
    if (display == nullptr) {
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0) {
        std::fprintf(stderr, "x11_probe: the X server has no DAMAGE extension\n");
        XCloseDisplay(display);
        return 2;
    }
    const watch::Started started = watch::startAndFindWindow(display, program);
    if (started.window == 0) {
        std::printf("the program ended before its window showed\n");
        XCloseDisplay(display);
        return 1;
    }
    const Damage damage = XDamageCreate(display, started.window, XDamageReportNonEmpty);
    XSync(display, False);
    const auto lit = [](const Shot& shot) {
        return std::any_of(shot.pixels.begin(), shot.pixels.end(), [](const zevra::Rgb& pixel) {
            return !near(pixel, zevra::Rgb{0, 0, 0});
        });
    };
    Shot shot;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 2;
    for (;;) {
        shot = Shot{};
        XGrabServer(display);
        const bool grabbed = grab(display, started.window, shot);
        XUngrabServer(display);
        XFlush(display);
        if (grabbed && lit(shot)) {
            status = match(shot, *dump);
            break;
        }
        // Until the next drawing: the first was black, or came before the look.
        XEvent event;
        do {
            while (XPending(display) == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                if (poll(&connection, 1, 100) == 0 && std::chrono::steady_clock::now() > giveUp) {
                    std::printf("no picture 10 s after the window showed\n");
                    XDamageDestroy(display, damage);
                    watch::stop(display, started.child);
                    return 1;
                }
            }
            XNextEvent(display, &event);
        } while (event.type != damageEvent + XDamageNotify);
        XDamageSubtract(display, damage, None, None);
    }
    XDamageDestroy(display, damage);
    watch::stop(display, started.child);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_probe match WINDOW HEADLESS.png [SHOT.png] | edges "
                             "WINDOW | close WINDOW | launch PIDFILE STATUSFILE PROGRAM... | "
                             "signal-after MS SIGNAL PROGRAM...\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "shot-matches" && argc >= 4) {
        Shot shot;
        const auto dump = zevra::testing::readIndexedPng(argv[3]);
        if (!dump || !load(argv[2], shot)) {
            std::fprintf(stderr, "x11_probe: cannot read %s or %s\n", argv[2], argv[3]);
            return 2;
        }
        if (shot.width * 3 != shot.height * 4 || shot.width < 1280) {
            std::printf("the screenshot is %d x %d, not 4:3 of at least 1280 x 960\n", shot.width,
                        shot.height);
            return 1;
        }
        return match(shot, *dump);
    }
    if (command == "launch" && argc >= 5) {
        return launch(argv[2], argv[3], argv + 4);
    }
    if (command == "launch-sizes" && argc >= 6) {
        return launchNotingSizes(argv[2], argv[3], argv[4], argv + 5);
    }
    if (command == "signal-after" && argc >= 5) {
        return signalAfter(std::atoi(argv[2]), std::atoi(argv[3]), argv + 4);
    }
    if (command == "first-picture" && argc >= 4) {
        return firstPicture(argv[2], argv + 3);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_probe: no display\n");
        return 2;
    }
    // "root": the whole screen, to look at where a window lies on it.
    const auto window = std::string(argv[2]) == "root"
                            ? DefaultRootWindow(display)
                            : static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    int status = 2;
    if (command == "close") {
        status = close(display, window);
    } else if (command == "icon") {
        // _NET_WM_ICON: width, height, then the pixels, for each size the window offers.
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
        if (XGetWindowProperty(display, window, icon, 0, 1 << 20, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr && items > 2) {
            const auto* words = reinterpret_cast<const unsigned long*>(data);
            // The game's own: 64 x 64, the frame's red, the discs' blue and the pegs' green.
            const unsigned long size = words[0];
            int red = 0;
            int blue = 0;
            int green = 0;
            for (unsigned long i = 0; size == 64 && words[1] == 64 && i < 64 * 64; ++i) {
                const unsigned long rgb = words[2 + i] & 0xFFFFFFUL;
                red += rgb == 0xAA0000UL;
                blue += rgb == 0x0000AAUL;
                green += rgb == 0x00AA00UL;
            }
            std::printf("icon %lu x %lu: %d red, %d blue, %d green pixels\n", words[0], words[1],
                        red, blue, green);
            status = red >= 20 && blue >= 20 && green >= 10 ? 0 : 1;
        } else {
            std::printf("no icon\n");
            status = 1;
        }
        if (data != nullptr) {
            XFree(data);
        }
    } else if (command == "cursor" && argc >= 6) {
        // The cell's lowest two scan lines, where the cursor of the blank-hole prompt lies.
        Shot shot;
        if (grab(display, window, shot)) {
            const Rect target = expectedPicture(shot.width, shot.height);
            const int row = std::atoi(argv[3]);
            const int column = std::atoi(argv[4]);
            int lit = 0;
            for (int y = (row - 1) * 14 + 12; y < row * 14; ++y) {
                for (int x = (column - 1) * 8 + 1; x < column * 8 - 1; ++x) {
                    const int wx = target.x + (2 * x + 1) * target.width / (2 * 640);
                    const int wy = target.y + (2 * y + 1) * target.height / (2 * 350);
                    lit += !near(shot.at(wx, wy), zevra::Rgb{0, 0, 0});
                }
            }
            const bool wanted = std::string(argv[5]) == "on";
            status = (lit > 0) == wanted ? 0 : 1;
        }
    } else if (command == "pointer" && argc >= 4) {
        status = pointer(display, window, std::string(argv[3]) == "shown");
    } else if (command == "screen-saver") {
#ifdef ZEVRA_PROBE_SCREEN_SAVER
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info != nullptr && XScreenSaverQueryInfo(display, window, info) != 0) {
            const char* states[] = {"off", "on", "disabled"};
            std::printf("screen saver %s, idle %lu ms\n",
                        info->state <= ScreenSaverDisabled ? states[info->state] : "unknown",
                        info->idle);
            status = info->state == ScreenSaverOn ? 0 : 1;
        }
        XFree(info);
#else
        std::fprintf(stderr, "x11_probe: built without the screen saver extension\n");
#endif
    } else if (command == "keypad-key" && argc >= 4) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) != 0) {
            const zevra::KeypadLayout layout =
                zevra::keypadLayout(attributes.width, attributes.height);
            for (std::size_t i = 0; i < zevra::keypadKeyCount; ++i) {
                if (zevra::keypadKeys[i].label == argv[3]) {
                    const Rect& key = layout.keys[i];
                    std::printf("%d %d\n", key.x + key.width / 2, key.y + key.height / 2);
                    status = 0;
                }
            }
        }
    } else if (command == "keypad" && argc >= 4) {
        Shot shot;
        if (grab(display, window, shot)) {
            status = keypad(shot, std::string(argv[3]) == "shown");
        }
    } else if (command == "aside") {
        Shot shot;
        status = grab(display, window, shot) ? aside(shot) : 2;
    } else if (command == "gamepad-hint") {
        Shot shot;
        status = grab(display, window, shot) ? gamepadHint(shot) : 2;
    } else if (command == "notice") {
        Shot shot;
        status = grab(display, window, shot) ? notice(shot) : 2;
    } else if (command == "edges") {
        Shot shot;
        status = grab(display, window, shot) ? edges(shot) : 2;
    } else if (command == "match-beside-coach" && argc >= 4) {
        Shot shot;
        const auto dump = zevra::testing::readIndexedPng(argv[3]);
        if (dump && grab(display, window, shot)) {
            const auto coach = zevra::asideLayout(shot.width, shot.height, "-");
            status = match(shot, *dump, true, coach ? coach->area : Rect{});
        }
    } else if (command == "match-picture" && argc >= 4) {
        Shot shot;
        const auto dump = zevra::testing::readIndexedPng(argv[3]);
        if (dump && grab(display, window, shot)) {
            if (argc >= 5) {
                save(shot, argv[4]);
            }
            status = match(shot, *dump, false);
        }
    } else if (command == "exact" && argc >= 4) {
        Shot shot;
        const auto dump = zevra::testing::readIndexedPng(argv[3]);
        if (!dump || !grab(display, window, shot)) {
            std::fprintf(stderr, "x11_probe: cannot read %s or the window\n", argv[3]);
        } else {
            status = exact(shot, *dump);
        }
    } else if (command == "match" && argc >= 4) {
        Shot shot;
        const auto dump = zevra::testing::readIndexedPng(argv[3]);
        if (!dump || !grab(display, window, shot)) {
            std::fprintf(stderr, "x11_probe: cannot read %s or the window\n", argv[3]);
        } else {
            if (argc >= 5) {
                save(shot, argv[4]);
            }
            status = match(shot, *dump);
        }
    }
    XCloseDisplay(display);
    return status;
}
