#include "presenters/hit_test.hpp"
#include "presenters/presentation.hpp"
#include "presenters/type_ahead.hpp"
#include "presenters/typing_cursor.hpp"
#include "presenters/window/notice_text.hpp"
#include "presenters/window/window_place.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zevra {
namespace {

TEST(DisplayAspect, FitsTheLargestCentredFourByThree) {
    const std::pair<std::pair<int, int>, Rect> cases[] = {
        {{1280, 960}, {0, 0, 1280, 960}},    {{1920, 1080}, {240, 0, 1440, 1080}},
        {{1000, 1000}, {0, 125, 1000, 750}}, {{640, 480}, {0, 0, 640, 480}},
        {{1400, 700}, {233, 0, 933, 700}},   {{1, 1}, {0, 0, 1, 0}},
    };
    for (const auto& [output, rect] : cases) {
        EXPECT_EQ(fitDisplayAspect(output.first, output.second), rect)
            << output.first << " x " << output.second;
    }
}

TEST(DisplayAspect, AScreenshotIsThePictureAsShownButNeverBelow1280By960) {
    struct Case {
        int outputWidth, outputHeight, width, height;
    };
    const Case cases[] = {
        {1280, 960, 1280, 960},   {640, 480, 1280, 960},    {1000, 900, 1280, 960},
        {1920, 1080, 1440, 1080}, {1600, 1200, 1600, 1200}, {2560, 1440, 1920, 1440},
        {1366, 768, 1280, 960},   {1284, 963, 1284, 963},
    };
    for (const Case& c : cases) {
        const Rect size = screenshotSize(c.outputWidth, c.outputHeight);
        EXPECT_EQ(size.x, 0);
        EXPECT_EQ(size.y, 0);
        EXPECT_EQ(size.width, c.width) << c.outputWidth << " x " << c.outputHeight;
        EXPECT_EQ(size.height, c.height) << c.outputWidth << " x " << c.outputHeight;
    }
}

TEST(DisplayAspect, PrescalesByWholeNumbersToAtLeastTheTarget) {
    EXPECT_EQ(prescaleFor(Rect{0, 0, 1280, 960}), (Prescale{2, 3}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 640, 480}), (Prescale{1, 2}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 1440, 1080}), (Prescale{3, 4}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 100, 50}), (Prescale{1, 1}));
}

// A picture drawn again in part: each band of changed rows apart (the image build's hole and
// peg drawings, far apart, are two), bands with fewer unchanged rows than the gap between
// them one, as wide as their changes.
TEST(ChangedBands, BoxEachBandOfChangedRowsAsWideAsItsChanges) {
    struct Case {
        const char* what;
        std::vector<Rect> changed;
        std::vector<Rect> bands;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{5, 7, 1, 1}}, {{5, 7, 1, 1}}},
        {"the screen's corners",
         {{0, 0, 1, 1}, {639, 349, 1, 1}},
         {{0, 0, 1, 1}, {639, 349, 1, 1}}},
        // The rows are compared a word of eight pixels at a time: changes at a word's edges.
        {"across words' edges", {{7, 9, 2, 1}, {631, 9, 2, 1}}, {{7, 9, 626, 1}}},
        {"one row, far apart", {{10, 3, 1, 1}, {600, 3, 1, 1}}, {{10, 3, 591, 1}}},
        {"rows a gap of unchanged rows apart",
         {{10, 20, 1, 1}, {30, 21 + bandGap, 1, 1}},
         {{10, 20, 1, 1}, {30, 21 + bandGap, 1, 1}}},
        {"rows closer", {{10, 20, 1, 1}, {30, 20 + bandGap, 1, 1}}, {{10, 20, 21, bandGap + 1}}},
        {"the peg's and the hole's drawings",
         {{200, 45, 16, 16}, {300, 155, 41, 41}},
         {{200, 45, 16, 16}, {300, 155, 41, 41}}},
        {"the whole screen",
         {{0, 0, screenWidth, screenHeight}},
         {{0, 0, screenWidth, screenHeight}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> before(screenWidth * screenHeight, 3);
        std::vector<std::uint8_t> after = before;
        for (const Rect& r : c.changed) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) {
                    after[static_cast<std::size_t>(y * screenWidth + x)] = 9;
                }
            }
        }
        EXPECT_EQ(changedBands(before, after), c.bands) << c.what;
        // Against a screen of one colour, the same as against a screen of it.
        EXPECT_EQ(bandsUnlike(after, 3), c.bands) << c.what << ", unlike a plain colour";
    }
}

// The notice in a narrow window: the verdict first and whole, the reason after a path whole,
// the path cut in its middle so that where it starts and the file's name stay in view.
TEST(NoticeToFit, KeepsTheVerdictAndTheReasonAndShortensThePathInItsMiddle) {
    const std::string saved = "Screenshot saved: /home/player/Pictures/zevra-20261221-101500.png";
    const std::string refused =
        "No screenshot: cannot write /home/player/Pictures/zevra-20270104-213505.png: "
        "Permission denied";
    const std::pair<std::pair<std::string, std::size_t>, std::string> cases[] = {
        {{saved, 80}, saved},
        {{saved, saved.size()}, saved},
        {{saved, 60}, "Screenshot saved: /home/player/.../zevra-20261221-101500.png"},
        {{saved, 50}, "Screenshot saved: /ho.../zevra-20261221-101500.png"},
        // No room for the whole name: its start and its end.
        {{saved, 30}, "Screenshot saved: /hom...0.png"},
        // No room beside the verdict: the verdict alone, or its beginning.
        {{saved, 20}, "Screenshot saved"},
        {{saved, 10}, "Screenshot"},
        {{"Screenshot saved: C:\\Users\\player\\Pictures\\zevra-20261221-101500.png", 60},
         "Screenshot saved: C:\\Users\\...\\zevra-20261221-101500.png"},
        // A failure: the path whole while it fits, the words before it giving way first; then
        // the path's middle; the reason never.
        {{refused, 100}, refused},
        {{refused, 81},
         "No screenshot: /home/player/Pictures/zevra-20270104-213505.png: Permission "
         "denied"},
        {{refused, 80},
         "No screenshot: /home/player/.../zevra-20270104-213505.png: Permission "
         "denied"},
        // No room for the file's whole name: the path's start and the name's end.
        {{refused, 62}, "No screenshot: /home/player...04-213505.png: Permission denied"},
        {{refused, 50}, "No screenshot: /home/...505.png: Permission denied"},
        {{"No screenshot: cannot look at /tmp/tmp.Ab12Cd/loop/zevra-20261221-101500.png: Too "
          "many levels of symbolic links",
          79},
         "No screenshot: /tmp/tmp.Ab12...21-101500.png: Too many levels of symbolic links"},
        {{"No screenshot: cannot make the folder /home/player/Pictures/shots: Permission denied",
          50},
         "No screenshot: /home/.../shots: Permission denied"},
        // No room for the reason beside the verdict: the verdict alone.
        {{refused, 34}, "No screenshot"},
        // A path in the verdict, before the colon: the words before it stay.
        {{"Playing back /home/player/games/won.keys: any key takes over", 80},
         "Playing back /home/player/games/won.keys: any key takes over"},
        {{"Playing back /home/player/a/long/way/to/the/games/won.keys: any key takes over", 52},
         "Playing back /home/.../won.keys: any key takes over"},
        // A detail with no path: its end.
        {{"Playback stopped: your keys from here", 30}, "Playback stopped: ...from here"},
    };
    for (const auto& [asked, shown] : cases) {
        EXPECT_EQ(noticeToFit(asked.first, asked.second), shown) << asked.second;
        EXPECT_LE(noticeToFit(asked.first, asked.second).size(), asked.second);
    }
}

// A notice names folders and files of any language; the font has ASCII alone, so each
// character shows as a letter of it, never as a blank or as one cell per byte.
TEST(NoticeText, WritesEachCharacterAsTheFontCanShowIt) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Screenshot saved: /home/p/new dir/b.png", "Screenshot saved: /home/p/new dir/b.png"},
        {"/home/p/Café/ü.png", "/home/p/Cafe/u.png"},
        {"Ærøskøbing Łódź Straße Œuvre Þór", "AEroskobing Lodz Strasse OEuvre Thor"},
        {"ÀÿĀſ", "AyAs"},
        {"“quoted” – it’s…", "\"quoted\" - it's..."},
        // No letter of the font: one "?" for each character, whatever its length.
        {"新しい/画像", "???"
                        "/??"},
        {"смотри €", "?????? ?"},
        {"😀.png", "?.png"},
        // Bytes that are no UTF-8: one "?" each, and what follows them read as before.
        {"a\xff\xfe"
         "b",
         "a??b"},
        {"\xc3(", "?("},
        {"\xe2\x82", "??"},
        {"\xc0\xaf", "??"},        // an overlong "/"
        {"\xed\xa0\x80x", "???x"}, // a surrogate
        {"tab\there", "tab?here"},
    };
    for (const auto& [text, readable] : cases) {
        EXPECT_EQ(readableInFont(text), readable) << text;
    }
}

// The notice's band across the bottom of the picture as each output shows it: in full screen
// on a wide desktop the picture stands between bars, and the band and its text stay on it.
TEST(NoticeLayout, LiesAcrossThePicturesBottomAndNeverOverTheBars) {
    struct Case {
        int outputWidth, outputHeight;
        NoticeLayout layout;
    };
    const Case cases[] = {
        {1280, 960, {{0, 920, 1280, 40}, 2, 79}},
        // Full screen on laptops and a wide monitor: bars at the sides.
        {1366, 768, {{171, 728, 1024, 40}, 2, 63}},
        {1920, 1080, {{240, 1040, 1440, 40}, 2, 89}},
        {2560, 1440, {{320, 1380, 1920, 60}, 3, 79}},
        // A tall window: bars above and below.
        {1000, 900, {{0, 785, 1000, 40}, 2, 61}},
        {320, 240, {{0, 200, 320, 40}, 2, 19}},
    };
    for (const Case& c : cases) {
        const Rect picture = fitDisplayAspect(c.outputWidth, c.outputHeight);
        const NoticeLayout layout = noticeLayout(picture);
        EXPECT_EQ(layout, c.layout) << c.outputWidth << " x " << c.outputHeight;
        // Every column's cell within the band, and the band within the picture.
        const Rect first = noticeCell(layout, 0);
        const Rect last = noticeCell(layout, layout.columns - 1);
        EXPECT_GE(first.x, picture.x) << c.outputWidth << " x " << c.outputHeight;
        EXPECT_LE(last.x + last.width, picture.x + picture.width)
            << c.outputWidth << " x " << c.outputHeight;
        EXPECT_GE(first.y, layout.band.y);
        EXPECT_LE(first.y + first.height, layout.band.y + layout.band.height);
        EXPECT_EQ(first.width, cellWidth * layout.dotSize);
        EXPECT_EQ(first.height, cellHeight * layout.dotSize);
        EXPECT_EQ(noticeCell(layout, 1).x - first.x, cellWidth * layout.dotSize);
    }
}

TEST(CursorBands, CoverTheShapesScanLinesOfTheCell) {
    const Rect native{0, 0, screenWidth, screenHeight};
    EXPECT_EQ(cursorBands(TypingCursor{{1, 1}, {12, 13}, 7}, native),
              (std::vector<Rect>{{0, 12, 8, 2}}));
    // Start below stop wraps: the bottom of the cell and its top.
    EXPECT_EQ(cursorBands(TypingCursor{{20, 48}, {6, 2}, 11}, native),
              (std::vector<Rect>{{376, 266, 8, 3}, {376, 272, 8, 8}}));
    // A wrap pending after column 80 keeps the cursor on the last cell.
    EXPECT_EQ(cursorBands(TypingCursor{{5, 81}, {12, 13}, 7}, native),
              (std::vector<Rect>{{632, 68, 8, 2}}));
    EXPECT_TRUE(cursorBands(TypingCursor{{5, 82}, {12, 13}, 7}, native).empty());
    // Stretched over a window twice as wide and 480/350 as high, offset by the bars.
    EXPECT_EQ(cursorBands(TypingCursor{{1, 2}, {0, 13}, 7}, Rect{100, 0, 1280, 700}),
              (std::vector<Rect>{{116, 0, 16, 28}}));
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

TEST(CursorBlink, BlinksAtTheCaretRateThenSettlesLit) {
    using namespace std::chrono_literals;
    Screen screen;
    screen.moveCursor(12, 44, CursorShape{6, 2});
    CursorBlink blink;
    const auto start = CursorBlink::Clock::time_point{} + 1h;
    blink.start(true, start);
    ASSERT_TRUE(blink.shown(screen));
    EXPECT_EQ(blink.shown(screen)->cell, (TextPosition{12, 44}));
    EXPECT_EQ(blink.shown(screen)->shape, (CursorShape{6, 2}));
    EXPECT_EQ(blink.nextChange(), start + CursorBlink::interval);
    blink.tick(start + 100ms);
    EXPECT_TRUE(blink.shown(screen)) << "not yet";
    blink.tick(start + CursorBlink::interval);
    EXPECT_FALSE(blink.shown(screen)) << "off after one interval";
    blink.keyTyped();
    EXPECT_TRUE(blink.shown(screen)) << "a key lights it";
    // Past the settling time it stays lit and asks for no more wake-ups.
    for (auto t = start + 1s; t < start + 12s; t += CursorBlink::interval) {
        blink.tick(t);
    }
    EXPECT_TRUE(blink.shown(screen));
    EXPECT_FALSE(blink.nextChange());
    blink.start(false, start);
    EXPECT_FALSE(blink.shown(screen)) << "a key poll shows no cursor";
    EXPECT_FALSE(blink.nextChange());
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

TEST(TypeAhead, KeepsEveryKeyInOrderWhateverTheGameQueueHolds) {
    TypeAhead typed;
    for (int i = 0; i < 500; ++i) {
        typed.push(Key::typed(static_cast<char>('0' + i % 10)));
    }
    KeyQueue game;
    std::string read;
    // The game reads a few keys between feeds, as it does between waits.
    while (!typed.empty() || !game.empty()) {
        typed.feed(game);
        EXPECT_LE(game.size(), KeyQueue::capacity);
        for (int i = 0; i < 7; ++i) {
            if (const auto key = game.pop()) {
                read += key->character;
            }
        }
    }
    ASSERT_EQ(read.size(), 500u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i], static_cast<char>('0' + i % 10)) << i;
    }
    EXPECT_FALSE(typed.feed(game)) << "nothing left to move";
}

TEST(TypeAhead, RefusesAFloodWholeKeysAtATimeAndTakesKeysAgainOnceTheGameReads) {
    TypeAhead typed;
    for (std::size_t i = 0; i < TypeAhead::capacity - 2; ++i) {
        ASSERT_TRUE(typed.push(keys::enter)) << i;
    }
    const std::array<Key, 3> click{keys::escape, Key::typed('7'), keys::enter};
    EXPECT_FALSE(typed.push(click)) << "a click's keys are typed whole or not at all";
    EXPECT_EQ(typed.size(), TypeAhead::capacity - 2);
    EXPECT_TRUE(typed.push(Key::typed('1')));
    EXPECT_TRUE(typed.push(Key::typed('2')));
    EXPECT_FALSE(typed.push(Key::typed('3'))) << "full";
    KeyQueue game;
    EXPECT_EQ(typed.feed(game), KeyQueue::capacity);
    EXPECT_TRUE(typed.push(click)) << "room again once the game has read";
    EXPECT_EQ(typed.size(), TypeAhead::capacity - KeyQueue::capacity + 3);
}

// A finger's tap: inside a target, beside a disc (the nearer of two), on the line of a box.
TEST(KeysForTap, CountsForTheNearestDiscOrTheBoxOnItsLine) {
    const auto key = [](char c) { return std::vector<Key>{Key::typed(c)}; };
    // Two discs side by side as on the board, and two answers on a line further down.
    const std::vector<ClickTarget> targets = {
        {{100, 100}, 41, 31, true, key('1')},
        {{150, 100}, 41, 31, true, key('2')},
        {{360, 308}, 3 * cellWidth, cellHeight, false, key('y')},
        {{416, 308}, 3 * cellWidth, cellHeight, false, key('n')}};
    const Rect screen{0, 0, screenWidth, screenHeight};
    struct Case {
        Point at;
        std::vector<Key> typed;
    };
    for (const Case& tap : std::vector<Case>{
             {{120, 115}, key('1')}, // on the first disc
             {{145, 115}, key('1')}, // between them, nearer the first
             {{147, 115}, key('2')}, // between them, nearer the second
             {{170, 140}, key('2')}, // just below the second
             {{170, 150}, {}},       // a disc's height below: nothing
             {{300, 115}, {}},       // far beside: nothing
             {{280, 315}, key('y')}, // the question's start, its <Y> half
             {{395, 300}, key('y')}, // a line above, nearer <Y>
             {{400, 315}, key('n')}, // past the middle, <N>'s half
             {{200, 315}, {}},       // beyond the reach of either
             {{380, 340}, {}},       // two lines below: nothing
         }) {
        EXPECT_EQ(keysForTap(targets, tap.at, screen), tap.typed)
            << "a tap at (" << tap.at.x << ", " << tap.at.y << ")";
    }
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

const Decorations noFrame{};
const Decorations thinFrame{1, 1, 22, 1};

// A desktop (its usable area), a frame and --scale, and the window a start in a window gets
// there: the inside, centred with its frame on the usable area.
TEST(WindowPlace, AStartsWindowFitsWithItsFrameOnTheUsableArea) {
    struct Case {
        Rect usable;
        Decorations frame;
        std::optional<int> scale;
        Rect inside;
        double density = 1.0;
    };
    const Case cases[] = {
        // A desktop drawn at 192 dpi: twice as wide and high as at 96; at 144, one and a half
        // times; where that does not fit, the largest 4:3 that does; --scale as asked.
        {{0, 0, 3840, 2160}, thinFrame, std::nullopt, {640, 130, 2560, 1920}, 2.0},
        {{0, 0, 3840, 2160}, thinFrame, std::nullopt, {960, 370, 1920, 1440}, 1.5},
        {{0, 0, 3840, 2160}, thinFrame, std::nullopt, {1280, 610, 1280, 960}, 1.0},
        {{0, 0, 1920, 1040}, thinFrame, std::nullopt, {282, 22, 1356, 1017}, 2.0},
        {{0, 0, 3840, 2160}, thinFrame, 1, {1600, 850, 640, 480}, 2.0},
        // A panel of 40 pixels: twice the picture fits.
        {{0, 0, 1920, 1040}, thinFrame, std::nullopt, {320, 50, 1280, 960}},
        // The largest 4:3 inside whose frame still fits.
        {{0, 0, 1366, 768}, thinFrame, std::nullopt, {186, 22, 993, 745}},
        {{0, 0, 1024, 768}, thinFrame, std::nullopt, {15, 22, 993, 745}},
        {{0, 27, 1280, 693}, Decorations{4, 4, 30, 4}, std::nullopt, {201, 57, 878, 659}},
        // --scale 3 lowered to the largest whole scale that fits.
        {{0, 0, 1600, 1200}, thinFrame, 3, {160, 130, 1280, 960}},
        {{0, 0, 1366, 768}, thinFrame, 2, {363, 154, 640, 480}},
        // A second display to the right of the first.
        {{1920, 0, 1024, 768}, noFrame, std::nullopt, {1920, 0, 1024, 768}},
        // Too small for the smallest window: the smallest, at the top left.
        {{0, 0, 300, 200}, noFrame, std::nullopt, {0, 0, 320, 240}},
        // Not even --scale 1 fits: the largest 4:3 size that does, as without a scale.
        {{0, 0, 320, 200}, thinFrame, 16, {1, 22, 320, 240}},
        {{0, 0, 320, 200}, thinFrame, 1, {1, 22, 320, 240}},
        {{0, 0, 640, 480}, thinFrame, 2, {15, 22, 609, 457}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeWindow(c.scale, c.usable, c.frame, c.density), c.inside)
            << c.usable.width << " x " << c.usable.height << " at " << c.usable.x << ","
            << c.usable.y << ", scale " << c.scale.value_or(0) << ", density " << c.density;
    }
}

// What a start in a window says of the window it took in place of the --scale asked for: the
// scale it lowered to, or, where not even --scale 1 fits, the size it took, and whether even
// that fits.
TEST(WindowPlace, AWindowNotOfTheScaleAskedForSaysWhatItIs) {
    struct Case {
        int usableWidth;
        int usableHeight;
        std::optional<int> scale;
        std::optional<std::string> notice;
    };
    const Case cases[] = {
        {1600, 1200, 3,
         "a window of --scale 3 (1920 x 1440) does not fit the desktop (1600 x 1200); using "
         "--scale 2"},
        {1600, 1200, 2, std::nullopt},
        {1600, 1200, std::nullopt, std::nullopt},
        {640, 480, 2,
         "a window of --scale 2 (1280 x 960) does not fit the desktop (640 x 480); using a window "
         "of 609 x 457, the largest that fits"},
        {640, 480, 1,
         "a window of --scale 1 (640 x 480) does not fit the desktop (640 x 480); using a window "
         "of 609 x 457, the largest that fits"},
        {320, 200, 16,
         "a window of --scale 16 (10240 x 7680) does not fit the desktop (320 x 200); using the "
         "smallest window, 320 x 240, which does not fit either"},
        {320, 200, 1,
         "a window of --scale 1 (640 x 480) does not fit the desktop (320 x 200); using the "
         "smallest window, 320 x 240, which does not fit either"},
        {320, 200, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const WindowFit fit = fitWindow(c.scale, c.usableWidth, c.usableHeight, thinFrame);
        EXPECT_EQ(smallerWindowNotice(c.scale, fit, c.usableWidth, c.usableHeight, thinFrame),
                  c.notice)
            << c.usableWidth << " x " << c.usableHeight << ", scale " << c.scale.value_or(0);
    }
}

// Two monitors side by side, a 3200 x 1080 desktop cut into 1920 x 1080 and 1280 x 1024: a
// window opens on the one under the pointer, else on the primary; the window a start gets is
// sized from that monitor alone and lies whole on it, frame and all.
TEST(WindowPlace, AWindowOpensWholeOnTheMonitorUnderThePointer) {
    const Rect monitors[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        std::optional<Point> pointer;
        std::size_t monitor;
        Rect inside;
    };
    const Case cases[] = {
        {Point{100, 100}, 0, {320, 70, 1280, 960}},
        {Point{2500, 500}, 1, {1921, 43, 1278, 958}},
        // The seam's first column is the second monitor's.
        {Point{1920, 0}, 1, {1921, 43, 1278, 958}},
        {Point{1919, 1079}, 0, {320, 70, 1280, 960}},
        // Below the smaller monitor, on no monitor, or no pointer known: the primary.
        {Point{2500, 1050}, 0, {320, 70, 1280, 960}},
        {Point{-5, -5}, 0, {320, 70, 1280, 960}},
        {std::nullopt, 0, {320, 70, 1280, 960}},
    };
    for (const Case& c : cases) {
        const std::size_t chosen = monitorForStart(monitors, c.pointer);
        EXPECT_EQ(chosen, c.monitor) << (c.pointer ? c.pointer->x : -1);
        const Rect& on = monitors[chosen];
        const Rect inside = placeWindow(std::nullopt, on, thinFrame);
        EXPECT_EQ(inside, c.inside) << (c.pointer ? c.pointer->x : -1);
        EXPECT_GE(inside.x - thinFrame.left, on.x);
        EXPECT_GE(inside.y - thinFrame.top, on.y);
        EXPECT_LE(inside.x + inside.width + thinFrame.right, on.x + on.width);
        EXPECT_LE(inside.y + inside.height + thinFrame.bottom, on.y + on.height);
    }
    // One monitor: always it.
    EXPECT_EQ(monitorForStart(std::span(monitors, 1), Point{2500, 500}), 0U);
}

} // namespace
} // namespace zevra
