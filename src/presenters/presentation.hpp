#pragma once
// How the screen is shown on a real display, apart from any window system: the picture at its
// 4:3 shape, the whole-number prescale that keeps it crisp, and the colours of one frame with
// the typing cursor over them.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "platform/screen.hpp"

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

// Whole-number enlargements of the screen that reach at least the target size, so that a
// nearest-neighbour copy followed by a smooth reduction gives even rows and sharp edges.
struct Prescale {
    int x = 1;
    int y = 1;
    friend bool operator==(const Prescale&, const Prescale&) = default;
};
Prescale prescaleFor(const Rect& target);

// The cursor as it shows: a cell and the cell's scan lines from start to stop (wrapping past
// the last line when start is below stop).
struct TypingCursor {
    TextPosition cell;
    CursorShape shape;
    int colour = 7;
    friend bool operator==(const TypingCursor&, const TypingCursor&) = default;
};

// The typing cursor's blink while line input waits: lit at first and after every key, then
// on and off at the usual caret rate; like desktop text fields it settles, lit, when no key
// comes for a while, so that a game left waiting at a prompt costs nothing.
class CursorBlink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto interval = std::chrono::milliseconds(530);
    static constexpr auto settleAfter = std::chrono::seconds(10);

    void start(bool wanted, Clock::time_point now);
    void stop() { wanted_ = false; }
    void keyTyped() { on_ = true; }
    // Turns the cursor on or off when its time has come.
    void tick(Clock::time_point now);
    // When the cursor next changes, if it still blinks.
    std::optional<Clock::time_point> nextChange() const;
    // The cursor as it shows now on that screen, if it shows.
    std::optional<TypingCursor> shown(const Screen& screen) const;

private:
    bool wanted_ = false;
    bool on_ = true;
    Clock::time_point next_{};
    Clock::time_point settle_{};
};

// The screen pixel shown at a point of the output (window or canvas pixels), through the
// picture's letterbox; none on the bars.
std::optional<Point> screenPointAt(Point output, const Rect& target);

// What a click at a point of the output types: the keys of the first target it falls in, or
// none.
std::vector<Key> keysForClick(std::span<const ClickTarget> targets, Point output,
                              const Rect& target);

// What a tap (or a click) at a point of the output types, for a finger: the keys of the target
// it falls in; else of the nearest disc (round target) when the point lies within the disc's
// own size of its centre, so that a tap between two discs counts for the nearer and none
// inside a board of discs is lost; else of the nearest box target on its line of text (or the
// line above or below) within boxReach of it, so that each answer of a question covers its
// half of the line.
inline constexpr int boxReach = 12 * cellWidth;
std::vector<Key> keysForTap(std::span<const ClickTarget> targets, Point output, const Rect& target);

// Keys typed faster than the game reads them wait here, in order, and move into the game's
// queue as it has room, so that no key typed ahead is ever dropped. Only a flood no hand types
// (far more keys than a player could type during the longest of the game's pauses) finds it
// full: those keys are refused, and the presenter says so.
class TypeAhead {
public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    // Keeps the keys, all of them or (when they do not fit) none; false when refused.
    bool push(std::span<const Key> keys);
    bool push(Key key) { return push(std::span<const Key>(&key, 1)); }
    // Moves the oldest waiting keys into the game's queue until it is full; how many moved.
    std::size_t feed(KeyQueue& keys);
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }

private:
    std::deque<Key> waiting_;
};

// One frame as 0xAARRGGBB pixels, row by row: the screen's indices in their displayed colours.
void composeFrame(const Screen& screen, std::vector<std::uint32_t>& frame);

// What a picture drawn anew in part must draw: the boxes of the screen where its pixels differ
// from the screen shown before (or, for a picture drawn whole over one colour, from a screen
// of that colour index). One box for each band of such rows, bands with fewer than bandGap
// rows between them being one, as wide as its differing pixels: two drawings far apart stay
// apart.
inline constexpr int bandGap = 8;
std::vector<Rect> changedBands(std::span<const std::uint8_t> before,
                               std::span<const std::uint8_t> after);
std::vector<Rect> bandsUnlike(std::span<const std::uint8_t> pixels, std::uint8_t colour);

// Where the notice goes over a picture shown at the target: a dark band across the picture's
// bottom (never over the bars beside it), its text in the screen's font enlarged to dots of
// dotSize pixels, as many columns as fit with a margin.
struct NoticeLayout {
    Rect band;
    int dotSize = 2;
    std::size_t columns = 1;
    friend bool operator==(const NoticeLayout&, const NoticeLayout&) = default;
};
NoticeLayout noticeLayout(const Rect& target);
// Where the notice's character in that column (from 0) stands: a cell of the font, enlarged.
Rect noticeCell(const NoticeLayout& layout, std::size_t column);

// Where a text cell shows on a picture of the screen stretched over the target.
Rect cellRect(TextPosition cell, const Rect& target);

// Where the cursor shows on a picture of the screen stretched over the target: one band of scan
// lines, or two when its shape wraps; with a wrap pending, on the last cell of the row.
std::vector<Rect> cursorBands(const TypingCursor& cursor, const Rect& target);

} // namespace zevra
