/*
 * Boards are drawn into a screen in memory and checked by single pixels, by whole regions and
 * against a stored picture. The fixture's tests share one set of built images, while each has its
 * own board. drawnBoard sets that board and draws it, so a test can then apply a jump to the same
 * board, redraw over the same screen and compare with a copy taken before. Two tests take their
 * screen from a scripted game instead, which ties the drawing to what a player sees.
 */
#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "presenters/screen_dump.hpp"
#include "rules/board.hpp"
#include "support/pictures.hpp"
#include "support/png_reader.hpp"
#include "support/scenario.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace zevra {
namespace {

using testing::BuiltImages;

class BoardPictureTest : public ::testing::Test {
protected:
    // The test framework calls this once before the suite's first test, so drawnBoard can rely on
    // the images being there.
    static void SetUpTestSuite() { built = new BuiltImages(); }
    static void TearDownTestSuite() { delete built; }

    // A new game's board with one hole empty (0: none), drawn as newGame draws it.
    Screen drawnBoard(int blankHole) {
        resetBoard(board);
        // This must follow the reset, which would put the peg back. With 0 it writes the cell that
        // belongs to no hole, so all fifteen pegs stay.
        board[static_cast<std::size_t>(blankHole)] = empty;
        Screen screen;
        drawBoard(screen, built->boardStore, built->titleStore, board);
        return screen;
    }
    static bool insideAHoleImage(int x, int y) {
        for (int hole = 1; hole <= holeCount; ++hole) {
            const Point p = holePoint(hole);
            // The far edges are exclusive: hole 1 at (320, 50) covers x 320 to 360 and y 50 to 90.
            if (x >= p.x && x < p.x + 41 && y >= p.y && y < p.y + 41) {
                return true;
            }
        }
        return false;
    }

    static BuiltImages* built;
    Board board{};
};
BuiltImages* BoardPictureTest::built = nullptr;

TEST(BoardLayout, FollowsTheRowFormula) {
    // Each row starts 25 pixels further left and 35 lower, and holes in a row are 50 apart. Hole
    // 13 is third in row 5: x is 320 - 4 * 25 + 2 * 50 = 320 and y is 50 + 4 * 35 = 190.
    const std::pair<int, Point> table[] = {
        {1, {320, 50}},  {2, {295, 85}},   {3, {345, 85}},   {4, {270, 120}},  {6, {370, 120}},
        {7, {245, 155}}, {10, {395, 155}}, {11, {220, 190}}, {13, {320, 190}}, {15, {420, 190}},
    };
    for (const auto& [hole, point] : table) {
        EXPECT_EQ(holePoint(hole), point) << hole;
        EXPECT_EQ(pegPoint(hole), (Point{point.x + 12, point.y + 13})) << hole;
    }
}

TEST(FirstBoard, MatchesTheGoldenPicture) {
    const Screen screen = testing::play("5\n").screen;
    const auto golden = testing::readIndexedPng(ZEVRA_GOLDEN_DIR "/first-board-blank-5.png");
    ASSERT_TRUE(golden) << "golden picture missing";
    // The sizes are asserted first because the loops read the golden picture at every screen
    // coordinate.
    ASSERT_EQ(golden->width, screenWidth);
    ASSERT_EQ(golden->height, screenHeight);
    // Differing pixels are added up, so a failure gives their number in one message instead of one
    // message per pixel.
    int differences = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            differences += golden->at(x, y) != screen.pixel(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(BoardPictureTest, ShowsTheFrameTheDiscsAndTheTitleBox) {
    const Screen screen = drawnBoard(5);
    for (int y = 20; y <= 24; ++y) {
        EXPECT_EQ(screen.pixel(340, y), frameColour) << y;
    }
    // Rows 19 and 236 are still background, which fixes the frame's outer edges at rows 20 and
    // 235.
    EXPECT_EQ(screen.pixel(340, 19), 0);
    EXPECT_EQ(screen.pixel(340, 235), frameColour);
    EXPECT_EQ(screen.pixel(340, 236), 0);
    // Hole 5 has no peg: its numeral is yellow on the blue disc; hole 4's peg is green with a
    // black numeral.
    const Point five = holePoint(5);
    EXPECT_EQ(screen.pixel(five.x + 20, five.y + 20), 14); // the middle bar of the 5
    EXPECT_EQ(screen.pixel(five.x + 12, five.y + 13), holeColour);
    const Point four = pegPoint(4);
    EXPECT_EQ(screen.pixel(four.x, four.y), 2);
    EXPECT_EQ(screen.pixel(four.x + 11, four.y + 4), 0); // the 4's right bar, in black
    // The title box: green inside a blue edge, the maker's line magenta, the words brown.
    EXPECT_EQ(screen.pixel(146, 100), 2);
    EXPECT_EQ(screen.pixel(146, 187), titleBoxEdgeColour);
    EXPECT_EQ(screen.pixel(47, 39), titleBoxEdgeColour);
    std::map<int, int> inBox;
    // The region is a triangle pointing down. Row 39 runs from x 47 to 253; by row 187 the offsets
    // have grown to 99 and 107, so both edges meet at x 146 and the row is one pixel wide.
    for (int y = 39; y <= 187; ++y) {
        // Between the box's outer left and right edges.
        for (int x = 47 + (y - 39) * 99 / 148; x <= 253 - (y - 39) * 107 / 148; ++x) {
            ++inBox[screen.pixel(x, y)];
        }
    }
    EXPECT_GT(inBox[5], 100);
    EXPECT_GT(inBox[6], 100);
    // Indexing the map gives 0 for a colour that was never met, so a missing entry passes as it
    // should.
    EXPECT_EQ(inBox[7], 0);
    EXPECT_EQ(inBox[4], 0);
    EXPECT_EQ(screen.textColour(), playTextColour);
}

TEST_F(BoardPictureTest, AFullBoardShowsFifteenPegsAndNoPlainHole) {
    const Screen screen = drawnBoard(0);
    // Colour 14 is the numeral of a hole without a peg, so a single such pixel in the board's area
    // means a peg was not drawn.
    int yellow = 0;
    for (int y = 20; y <= 235; ++y) {
        for (int x = 180; x <= 500; ++x) {
            yellow += screen.pixel(x, y) == 14;
        }
    }
    EXPECT_EQ(yellow, 0);
    for (int hole = 1; hole <= holeCount; ++hole) {
        const Point p = pegPoint(hole);
        EXPECT_EQ(screen.pixel(p.x, p.y), 2) << hole;
        EXPECT_EQ(screen.pixel(p.x + 15, p.y + 15), 2) << hole;
    }
}

TEST_F(BoardPictureTest, RedrawingAnUnchangedBoardChangesNothing) {
    Screen screen = drawnBoard(5);
    const Screen before = screen;
    redrawBoard(screen, built->boardStore, board);
    EXPECT_EQ(screen.pixels(), before.pixels());
}

TEST_F(BoardPictureTest, AHoleThatLostItsPegShowsThePlainHoleImage) {
    Screen screen = drawnBoard(1);
    Screen before = screen;
    // Hole 1 was drawn empty, so 4 over 2 into 1 is possible, and the lookup can be dereferenced
    // because the table holds that jump. Holes 4 and 2 lose their pegs.
    applyJump(board, *findJump(4, 1));
    redrawBoard(screen, built->boardStore, board);
    for (int hole : {2, 4}) {
        const auto plain = testing::imagePixels(built->boardStore, holeSlot(hole));
        const Point p = holePoint(hole);
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 41; ++x) {
                // Frame pixels may cross a hole image's background corners.
                if (plain.at(x, y) != 0) {
                    ASSERT_EQ(screen.pixel(p.x + x, p.y + y), plain.at(x, y))
                        << hole << " at " << x << "," << y;
                }
            }
        }
    }
    const Point one = pegPoint(1);
    EXPECT_EQ(screen.pixel(one.x, one.y), 2) << "hole 1 gained the peg";
    // Outside the hole images nothing changed: the frame is whole, and the title box and the
    // text rows are as they were.
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (!insideAHoleImage(x, y)) {
                ASSERT_EQ(screen.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(BoardPictureTest, TheFrameIsWholeAfterARedraw) {
    // A frame drawn on a blank screen serves as the mask: wherever it has the frame's colour, the
    // redrawn board must have it too, even where a hole image overlaps the frame.
    Screen frameOnly;
    drawFrame(frameOnly);
    Screen screen = drawnBoard(1);
    applyJump(board, *findJump(4, 1));
    redrawBoard(screen, built->boardStore, board);
    int framePixels = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (frameOnly.pixel(x, y) == frameColour) {
                ++framePixels;
                ASSERT_EQ(screen.pixel(x, y), frameColour) << x << "," << y;
            }
        }
    }
    // Without this, a frame that drew nothing would give an empty mask and the loop would pass
    // with no pixel checked.
    EXPECT_GT(framePixels, 1500);
}

TEST_F(BoardPictureTest, TheHeadlessRunnerShowsTheSameBoard) {
    const testing::Outcome outcome = testing::play("5\n");
    const Screen drawn = drawnBoard(5);
    // The comparison stops after pixel row 237, just below the frame's last row, 235. The scripted
    // game has also written its next question on text row 20, which drawnBoard does not do.
    for (int y = 0; y < 17 * 14; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            ASSERT_EQ(outcome.screen.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
        }
    }
}

} // namespace
} // namespace zevra
