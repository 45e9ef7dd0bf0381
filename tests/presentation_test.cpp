#include "presenters/presentation.hpp"

#include <gtest/gtest.h>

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

TEST(DisplayAspect, PrescalesByWholeNumbersToAtLeastTheTarget) {
    EXPECT_EQ(prescaleFor(Rect{0, 0, 1280, 960}), (Prescale{2, 3}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 640, 480}), (Prescale{1, 2}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 1440, 1080}), (Prescale{3, 4}));
    EXPECT_EQ(prescaleFor(Rect{0, 0, 100, 50}), (Prescale{1, 1}));
}

TEST(ComposeFrame, ShowsTheIndicesInTheirDisplayedColours) {
    Screen screen;
    screen.setColours(7, 1);
    screen.plotPoint({3, 2}, 14);
    std::vector<std::uint32_t> frame;
    composeFrame(screen, frame);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(screenWidth * screenHeight));
    EXPECT_EQ(frame[0], 0xFF0000AAU) << "index 0 shows the background";
    EXPECT_EQ(frame[2 * screenWidth + 3], 0xFFFFFF55U);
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
