/*
 * Checks the screen by drawing on a fresh Screen and reading back its pixels, text cells, cursor
 * and palette. Pictures travel from the screen into a SpriteStore through captureImage and return
 * through stampImage, so the capture tests pin the stored format that the stamp tests then rely
 * on. Text and graphics share one surface: printing paints pixels, scrolling moves them, and
 * drawing over a cell drops its character. Bad arguments are expected to end in a ProgramExit,
 * which one helper catches and examines.
 */
#include "platform/program_exit.hpp"
#include "platform/screen.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace zevra {
namespace {

int countPixels(const Screen& screen, int colour) {
    return static_cast<int>(std::count(screen.pixels().begin(), screen.pixels().end(), colour));
}

// Starts inside out, so the first matching pixel replaces all four sides: a hit at x = 300 gives
// left = min(screenWidth, 300) and right = max(-1, 300), both 300. A colour that is nowhere on the
// screen leaves right at -1, below left.
struct Bounds {
    int left = screenWidth, top = screenHeight, right = -1, bottom = -1;
};

Bounds boundsOf(const Screen& screen, int colour) {
    Bounds b;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (screen.pixel(x, y) == colour) {
                b = Bounds{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                           std::max(b.bottom, y)};
            }
        }
    }
    return b;
}

// Passes only if the call throws a ProgramExit with the error status and a message without a line
// break. An exception of another type is not caught here and fails the test through the framework.
void expectScreenError(const std::function<void()>& call, const std::string& about) {
    try {
        call();
        // Reached only when nothing was thrown. It records a failure without throwing, so the
        // handler below does not run.
        ADD_FAILURE() << "no error for " << about;
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status(), exitStatus::error) << about;
        EXPECT_EQ(std::string(exit.what()).find('\n'), std::string::npos) << about;
    }
}

// An image is two header elements and then, for each row, four bit planes rounded up to whole
// bytes. For 41 x 41 a plane row takes 6 bytes, so 41 * 4 * 6 = 984 bytes of planes and 4 of
// header make 988 bytes, or 494 elements. A 1 x 1 image still needs a byte per plane: 4 + 4 bytes,
// 4 elements.
TEST(ImageLayout, ElementCountsOfTheGamesImages) {
    const struct {
        std::size_t width, height, elements;
    } cases[] = {{41, 41, 494}, {16, 16, 66},  {170, 17, 750}, {42, 16, 194},
                 {74, 16, 322}, {58, 16, 258}, {1, 1, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(imageElements(c.width, c.height), c.elements) << c.width << " x " << c.height;
    }
}

TEST(CaptureImage, WritesTheHeaderAndBitPlanesByteForByte) {
    Screen screen;
    screen.plotPoint({10, 20}, 1);
    screen.plotPoint({11, 20}, 2);
    screen.plotPoint({12, 20}, 15);
    SpriteStore store(10);
    for (std::size_t i = 0; i < store.size(); ++i) {
        // A filler the capture does not produce here, so elements before slot 3 and after the
        // image show whether they were touched.
        store[i] = 0x5A5A;
    }
    // The corners are given right to left, and the image must still come out with its leftmost
    // column first.
    screen.captureImage({12, 20}, {10, 20}, store, 3);
    // Plane 0 holds bit 0 of each pixel, leftmost pixel in the top bit: 1, 0, 1 -> 0xA0.
    const std::int16_t expected[] = {0x5A5A, 0x5A5A, 0x5A5A, 3, 1, 0x60A0, 0x2020, 0x5A5A};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(store[i], expected[i]) << "element " << i;
    }
}

TEST(CaptureImage, WritesNothingPastItsElements) {
    Screen screen;
    screen.fillBox({0, 0}, {40, 40}, 15);
    SpriteStore store(600);
    for (std::size_t i = 0; i < store.size(); ++i) {
        store[i] = 0x1234;
    }
    screen.captureImage({0, 0}, {40, 40}, store, 100);
    EXPECT_EQ(store[99], 0x1234);
    // The image covers elements 100 to 593. Its last element holds the end of plane 3 in the
    // bottom row, which colour 15 sets, so it must differ from the filler, while element 594 must
    // keep it.
    EXPECT_NE(store[100 + 493], 0x1234);
    EXPECT_EQ(store[100 + 494], 0x1234);
    EXPECT_EQ(imageSizeAt(store, 100).width, 41);
    EXPECT_EQ(imageSizeAt(store, 100).height, 41);
}

// The captured picture also stays on the screen at (100, 50), where the tests use it as the
// reference for what a stamp should show. A width of 37 leaves the fifth byte of each plane row
// only partly used, which exercises the padding bits.
class StampTest : public ::testing::Test {
protected:
    // A 37 x 13 picture of every colour, captured at slot 7.
    void SetUp() override {
        // A fixed seed gives the same picture on every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 37; ++x) {
                screen.plotPoint({100 + x, 50 + y}, static_cast<int>(random() % 16));
            }
        }
        screen.captureImage({100, 50}, {136, 62}, store, 7);
    }
    bool sameArea(Point a, Point b) const {
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 37; ++x) {
                if (screen.pixel(a.x + x, a.y + y) != screen.pixel(b.x + x, b.y + y)) {
                    return false;
                }
            }
        }
        return true;
    }
    Screen screen;
    SpriteStore store{500};
};

TEST_F(StampTest, ReplacePutsTheImageBackExactly) {
    screen.fillBox({300, 200}, {400, 300}, 9);
    screen.stampImage({310, 210}, store, 7, PutMode::Replace);
    EXPECT_TRUE(sameArea({100, 50}, {310, 210}));
    // The stamp covers columns 310 to 346. Its plane rows hold 40 bits for 37 pixels, so column
    // 347 would change if the padding were drawn.
    EXPECT_EQ(screen.pixel(309, 210), 9);
    EXPECT_EQ(screen.pixel(347, 210), 9);
}

TEST_F(StampTest, XorCombinesAndTwiceRestores) {
    screen.fillBox({300, 200}, {400, 300}, 5);
    // Copied after the background is filled but before the first stamp, so it serves both as the
    // source of the picture's pixels and as the state the second stamp must bring back. For a
    // picture pixel of 3, 5 ^ 3 = 6 and 6 ^ 3 = 5.
    const Screen before = screen;
    screen.stampImage({300, 200}, store, 7, PutMode::Xor);
    for (int x = 0; x < 37; ++x) {
        EXPECT_EQ(screen.pixel(300 + x, 200), 5 ^ before.pixel(100 + x, 50));
    }
    screen.stampImage({300, 200}, store, 7, PutMode::Xor);
    EXPECT_EQ(screen.pixels(), before.pixels());
}

TEST_F(StampTest, ReachesTheScreensEdgeButNotPast) {
    // The last column lands on screenWidth - 1 and the last row on screenHeight - 1, so this must
    // not throw. One column further right, as below, is refused rather than clipped.
    screen.stampImage({screenWidth - 37, screenHeight - 13}, store, 7, PutMode::Replace);
    expectScreenError(
        [&] {
            screen.stampImage({screenWidth - 36, 0}, store, 7, PutMode::Xor);
        },
        "stamp past the right edge");
    expectScreenError(
        [&] {
            screen.stampImage({-1, 0}, store, 7, PutMode::Xor);
        },
        "stamp left of the screen");
}

TEST(ScreenErrors, EndTheProgramWithAOneLineMessage) {
    Screen screen;
    SpriteStore store(100);
    expectScreenError([&] { screen.captureImage({0, 0}, {40, 40}, store, 0); }, "no room");
    // A 1 x 1 image needs 4 elements, 97 to 100, but the store ends at 99.
    expectScreenError([&] { screen.captureImage({0, 0}, {0, 0}, store, 97); }, "no room at end");
    expectScreenError([&] { screen.captureImage({0, 0}, {640, 10}, store, 0); }, "off-screen");
    // Slot 100 is one past the last element, so there is not even a header to read.
    expectScreenError([&] { screen.stampImage({0, 0}, store, 100, PutMode::Xor); }, "slot");
    expectScreenError([&] { screen.stampImage({0, 0}, store, 0, PutMode::Xor); }, "empty slot");
    expectScreenError([&] { screen.setColours(16, 0); }, "text colour");
    // Backgrounds run to 63, which the palette test accepts, while text colours stop at 15.
    expectScreenError([&] { screen.setColours(7, 64); }, "background");
    // Row 25 exists on the screen but the cursor may not be placed there; text ends at row 24.
    expectScreenError([&] { screen.moveCursor(25, 1); }, "row");
    expectScreenError([&] { screen.moveCursor(1, 81); }, "column");
    expectScreenError([&] { screen.moveCursor(1, 1, CursorShape{6, 32}); }, "shape");
    expectScreenError([&] { screen.plotPoint({0, 0}, -1); }, "colour");
    expectScreenError([&] { screen.floodFill({-1, 0}, 3); }, "fill start");
}

// The circle is flattened: 20 pixels each way across but only 15 up and down, giving columns 300
// to 340 and rows 160 to 190.
TEST(DrawCircle, RadiusTwentyIsFortyOneWideAndThirtyOneHigh) {
    Screen screen;
    screen.drawCircle({320, 175}, 20, 1);
    const Bounds b = boundsOf(screen, 1);
    EXPECT_EQ(b.left, 300);
    EXPECT_EQ(b.right, 340);
    EXPECT_EQ(b.top, 160);
    EXPECT_EQ(b.bottom, 190);
    // The outline is closed: a fill from the centre stays inside it.
    screen.floodFill({320, 175}, 1);
    EXPECT_EQ(screen.pixel(299, 175), 0);
    EXPECT_EQ(screen.pixel(320, 159), 0);
    EXPECT_EQ(screen.pixel(320, 191), 0);
    EXPECT_LT(countPixels(screen, 1), 41 * 31);
    // An ellipse of this size holds about 3.14 * 20.5 * 15.5, or 998 pixels. The lower limit
    // proves the inside was filled, and the upper one that the corners of the 41 x 31 box were
    // not.
    EXPECT_GT(countPixels(screen, 1), 900);
}

// The fill region is every pixel of the screen, the largest it can be, so a fill that nested one
// call per pixel would risk running out of stack here.
TEST(FloodFill, CoversTheWholeScreenWithoutRecursion) {
    Screen screen;
    screen.floodFill({0, 0}, 6);
    EXPECT_EQ(countPixels(screen, 6), screenWidth * screenHeight);
}

TEST(FloodFill, StopsOnlyAtTheBorderColour) {
    Screen screen;
    screen.fillBox({10, 10}, {30, 30}, 1);
    // Leaves a frame one pixel thick around a 19 x 19 inside.
    screen.fillBox({11, 11}, {29, 29}, 0);
    screen.fillBox({15, 15}, {20, 20}, 4); // an island of another colour is painted over
    screen.plotPoint({25, 25}, 1);         // a border pixel inside stays
    screen.floodFill({12, 12}, 2, 1);
    EXPECT_EQ(screen.pixel(17, 17), 2);
    EXPECT_EQ(screen.pixel(25, 25), 1);
    EXPECT_EQ(screen.pixel(10, 10), 1);
    EXPECT_EQ(screen.pixel(5, 5), 0);
    // The island counts as filled, so only the single border pixel is missing: 361 - 1 = 360.
    EXPECT_EQ(countPixels(screen, 2), 19 * 19 - 1);
    // A diagonal gap in the border does not let the fill out.
    Screen diagonal;
    // Draws a slanting line from (0, 19) to (19, 0) whose pixels touch only at their corners. A
    // fill that stepped diagonally would slip through to (19, 19).
    for (int i = 0; i < 20; ++i) {
        diagonal.plotPoint({i, 19 - i}, 1);
    }
    diagonal.floodFill({0, 0}, 3, 1);
    EXPECT_EQ(diagonal.pixel(19, 19), 0);
}

TEST(DrawLine, IncludesBothEndsAndClips) {
    Screen screen;
    screen.drawLine({-10, -10}, {10, 10}, 4);
    // Of the 21 points from -10 to 10, those from 0 to 10 are on the screen. Unlike a stamp, a
    // line that leaves the screen is clipped without an error.
    EXPECT_EQ(countPixels(screen, 4), 11);
    EXPECT_EQ(screen.pixel(0, 0), 4);
    EXPECT_EQ(screen.pixel(10, 10), 4);
    Screen single;
    single.drawLine({5, 5}, {5, 5}, 2);
    EXPECT_EQ(countPixels(single, 2), 1);
    Screen steep;
    steep.drawLine({340, 20}, {180, 235}, 4);
    EXPECT_EQ(countPixels(steep, 4), 216); // one pixel per row of a steep line
}

TEST(FillBox, FillsTheWholeRectangleEdgesIncluded) {
    Screen screen;
    // The corners come in reverse order; columns 200 to 215 and rows 45 to 60 are 16 each.
    screen.fillBox({215, 60}, {200, 45}, 3);
    EXPECT_EQ(countPixels(screen, 3), 16 * 16);
    EXPECT_EQ(boundsOf(screen, 3).left, 200);
    EXPECT_EQ(boundsOf(screen, 3).bottom, 60);
}

TEST(Text, EachCharacterFillsItsCell) {
    Screen screen;
    // Colour 9 differs from both text colours, so a pixel of the cell that printing failed to
    // paint, background included, would show.
    screen.fillBox({0, 0}, {639, 349}, 9);
    screen.setColours(14, 0);
    screen.moveCursor(3, 2);
    screen.printLine("AB");
    EXPECT_EQ(screen.cellText(3, 2), 'A');
    EXPECT_EQ(screen.cellText(3, 3), 'B');
    EXPECT_EQ((screen.cursor()), (TextPosition{4, 1}));
    int glyphPixels = 0;
    // Cells are 8 x 14 pixels and counted from 1: row 3 starts at y = 2 * 14 = 28, and columns 2
    // and 3 span x = 8 to 23.
    for (int y = 28; y < 42; ++y) {
        for (int x = 8; x < 24; ++x) {
            EXPECT_TRUE(screen.pixel(x, y) == 14 || screen.pixel(x, y) == 0);
            glyphPixels += screen.pixel(x, y) == 14;
        }
    }
    EXPECT_GT(glyphPixels, 20);
    EXPECT_EQ(screen.pixel(7, 28), 9);
    EXPECT_EQ(screen.pixel(24, 28), 9);
}

TEST(Text, WrapsPastColumnEightyAndScrollsFromRowTwentyFour) {
    Screen screen;
    screen.moveCursor(1, 1);
    screen.printLine("top");
    screen.fillBox({0, 336}, {639, 349}, 5); // row 25 is not part of the scroll
    screen.plotPoint({100, 60}, 12);         // a picture pixel in row 5
    screen.moveCursor(24, 79);
    screen.printLine("xyz");
    // "xy" fill columns 79 and 80; "z" wraps to a new row 24 after a scroll.
    EXPECT_EQ(screen.scrollCount(), 2);
    EXPECT_EQ(screen.cellText(22, 79), 'x');
    EXPECT_EQ(screen.cellText(23, 1), 'z');
    EXPECT_EQ(screen.cellText(1, 1), ' ');
    EXPECT_EQ(screen.pixel(100, 60 - 2 * 14), 12) << "pixels scroll with the text";
    EXPECT_EQ(screen.pixel(100, 60), 0);
    EXPECT_EQ(screen.pixel(0, 340), 5);
    // Row 24 must be blank after the scroll, with no remains of the row that moved up or of row 25
    // below.
    for (int x = 0; x < screenWidth; ++x) {
        ASSERT_EQ(screen.pixel(x, 23 * 14 + 5), 0) << x;
    }
    Screen exact;
    exact.moveCursor(5, 1);
    exact.printLine(std::string(80, 'a'));
    // Filling column 80 does not move to the next row by itself; the wrap waits for another
    // character. Otherwise the line end would leave the cursor on row 7.
    EXPECT_EQ((exact.cursor()), (TextPosition{6, 1})) << "a full row takes no extra line";
}

// The background is a display setting: entry 0 of the palette changes, while the stored pixels
// keep index 0 and the other entries checked keep their usual colours.
TEST(Colours, BackgroundChangesOnlyHowIndexZeroShows) {
    Screen screen;
    screen.setColours(7, 2);
    const auto palette = screen.displayPalette();
    EXPECT_EQ(palette[0], (Rgb{0, 0xAA, 0}));
    EXPECT_EQ(palette[6], (Rgb{0xAA, 0x55, 0}));
    EXPECT_EQ(palette[14], (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(palette[7], (Rgb{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(countPixels(screen, 0), screenWidth * screenHeight);
    screen.setColours(7, 63);
    EXPECT_EQ(screen.displayPalette()[0], (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(ClearScreen, BlanksPixelsAndCellsAndHomesTheCursor) {
    Screen screen;
    screen.moveCursor(10, 10);
    screen.printLine("text");
    screen.fillBox({0, 0}, {10, 10}, 3);
    screen.clearScreen();
    EXPECT_EQ(countPixels(screen, 0), screenWidth * screenHeight);
    EXPECT_EQ(screen.cellText(10, 10), ' ');
    EXPECT_EQ((screen.cursor()), (TextPosition{1, 1}));
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

// Row 5 is printed full of X; one drawing operation paints over pixels of cell (5, 10) alone,
// and only that cell's character goes from the screen's text.
TEST(Text, ACellPaintedOverLosesItsCharacter) {
    // The 4 x 4 image takes 2 header elements and 16 bytes of planes, 10 elements in all. The cell
    // spans x = 72 to 79 and y = 56 to 69, and painting starts at (74, 61), so each operation has
    // room to stay inside it.
    SpriteStore store(100);
    Screen source;
    source.fillBox({0, 0}, {3, 3}, 9);
    source.captureImage({0, 0}, {3, 3}, store, 0);
    const int x = 9 * cellWidth + 2;  // inside column 10
    const int y = 4 * cellHeight + 5; // inside row 5
    const std::pair<std::string, std::function<void(Screen&)>> operations[] = {
        {"plotPoint",
         [&](Screen& s) {
             s.plotPoint({x, y}, 4);
         }},
        {"drawLine",
         [&](Screen& s) {
             s.drawLine({x, y}, {x + 3, y}, 4);
         }},
        {"fillBox",
         [&](Screen& s) {
             s.fillBox({x, y}, {x + 4, y + 6}, 4);
         }},
        {"drawCircle",
         [&](Screen& s) {
             s.drawCircle({x + 2, y + 3}, 1, 4);
         }},
        {"stampImage Replace",
         [&](Screen& s) {
             s.stampImage({x, y}, store, 0, PutMode::Replace);
         }},
        {"stampImage Xor",
         [&](Screen& s) {
             s.stampImage({x, y}, store, 0, PutMode::Xor);
         }},
        {"floodFill",
         [&](Screen& s) {
             // A closed box of colour 4 in the cell, filled inside.
             s.fillBox({x - 1, y - 1}, {x + 4, y + 4}, 4);
             s.fillBox({x, y}, {x + 3, y + 3}, 0);
             s.floodFill({x + 1, y + 1}, 12, 4);
         }},
    };
    // Each operation gets a new screen, so a character lost to one cannot make the next one pass.
    for (const auto& [name, paint] : operations) {
        Screen screen;
        screen.moveCursor(5, 1);
        // Exactly 80 characters fill row 5 without wrapping, so both neighbours of column 10 hold
        // an X.
        screen.print(std::string(80, 'X'));
        paint(screen);
        EXPECT_EQ(screen.cellText(5, 10), ' ') << name;
        EXPECT_EQ(screen.cellText(5, 9), 'X') << name;
        EXPECT_EQ(screen.cellText(5, 11), 'X') << name;
        EXPECT_EQ(screen.cellText(4, 10), ' ') << name;
    }
    // Printing again puts the character back.
    Screen screen;
    screen.fillBox({0, 0}, {639, 349}, 4);
    screen.moveCursor(5, 10);
    screen.print("Y");
    EXPECT_EQ(screen.cellText(5, 10), 'Y');
}

} // namespace
} // namespace zevra
