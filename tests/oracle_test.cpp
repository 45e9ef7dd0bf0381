// The pictures checked against what they must be, worked out here from the game's own
// description (the stroke table, the capture rectangles, the layout formulas) and the font,
// not from the drawing code: the numerals of every image, the title images, and the whole
// first board, golden picture included.
#include "graphics/hole_and_peg_images.hpp"
#include "graphics/numerals.hpp"
#include "platform/font.hpp"
#include "support/pictures.hpp"
#include "support/png_reader.hpp"
#include "support/scenario.hpp"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <queue>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace zevra {
namespace {

using testing::BuiltImages;
using testing::ImagePixels;
using testing::imagePixels;
using CellPixel = std::pair<int, int>; // (dx, dy) in the 9 x 11 numeral cell

// The eight strokes by their cell pixels: a b c d e f g, then the tens bar.
std::vector<CellPixel> strokePixels(char stroke) {
    // The strokes share no pixels: rows span columns 4 to 7, and the side columns leave out rows
    // 0, 5 and 10. The corners of the digit box therefore stay open unless a numeral adds them as
    // extra points.
    std::vector<CellPixel> pixels;
    auto row = [&](int dy) {
        for (int dx = 4; dx <= 7; ++dx) {
            pixels.push_back({dx, dy});
        }
    };
    auto column = [&](int dx, int from, int to) {
        for (int dy = from; dy <= to; ++dy) {
            pixels.push_back({dx, dy});
        }
    };
    switch (stroke) {
    case 'a':
        row(0);
        break;
    case 'b':
        column(8, 1, 4);
        break;
    case 'c':
        column(8, 6, 9);
        break;
    case 'd':
        row(10);
        break;
    case 'e':
        column(3, 6, 9);
        break;
    case 'f':
        column(3, 1, 4);
        break;
    case 'g':
        row(5);
        break;
    case 't':
        column(0, 0, 10);
        break;
    default:
        // An unknown letter is recorded as a failure and adds no pixels, so a typing error in the
        // table cannot pass unnoticed.
        ADD_FAILURE() << "no stroke " << stroke;
    }
    return pixels;
}

struct NumeralRow {
    int number;
    std::string_view strokes; // t is the tens bar
    std::vector<CellPixel> extraPoints;
    // Written down separately from the strokes, as a check on them. For 14 the tens bar gives 11,
    // four strokes 16 and the extra points 3, together 30.
    std::size_t pixelsSet;
};

// The numeral table: strokes and extra points of every number, and how many pixels it sets.
const NumeralRow numeralTable[] = {
    {1, "", {}, 11},
    {2, "abged", {}, 20},
    {3, "abgcd", {}, 20},
    {4, "fbgc", {}, 16},
    {5, "afgcd", {}, 20},
    {6, "afgecd", {}, 24},
    {7, "abc", {}, 12},
    {8, "afbgecd", {}, 28},
    {9, "afbgcd", {}, 24},
    {10, "tafbecd", {}, 35},
    {11, "tbc", {{8, 0}, {8, 5}, {8, 10}}, 22},
    {12, "tabged", {}, 31},
    {13, "tabgcd", {}, 31},
    {14, "tfbgc", {{8, 0}, {3, 0}, {8, 10}}, 30},
    {15, "tafgcd", {}, 31},
};

std::set<CellPixel> numeralOracle(const NumeralRow& row) {
    std::set<CellPixel> set;
    // The number 1 has no strokes in the table; it is a single bar in column 5.
    if (row.number == 1) {
        for (int dy = 0; dy <= 10; ++dy) {
            set.insert({5, dy});
        }
    }
    for (const char stroke : row.strokes) {
        for (const CellPixel& p : strokePixels(stroke)) {
            set.insert(p);
        }
    }
    set.insert(row.extraPoints.begin(), row.extraPoints.end());
    return set;
}

// Where a numeral's cell begins on the screen, and in the hole and peg images.
constexpr Point holeCellOnScreen{315, 170};
// Plain numbers, not taken from the cells in the header, so that a cell moved by mistake shows up
// as wrong pixels.
constexpr Point pegCellOnScreen{203, 47};
constexpr Point holeCellInImage{15, 15};
constexpr Point pegCellInImage{3, 2};

TEST(Oracle, TheNumeralTableSetsTheCountedPixels) {
    for (const NumeralRow& row : numeralTable) {
        // Checks the oracle itself, since the image and board tests below build on it.
        EXPECT_EQ(numeralOracle(row).size(), row.pixelsSet) << row.number;
    }
}

TEST(Oracle, EveryNumeralInBothCells) {
    for (const NumeralRow& row : numeralTable) {
        const std::set<CellPixel> expected = numeralOracle(row);
        for (const auto& [cell, origin] : {std::pair{holeNumeralCell, holeCellOnScreen},
                                           std::pair{pegNumeralCell, pegCellOnScreen}}) {
            Screen screen;
            drawNumeral(screen, row.number, cell);
            // One tally for each numeral and cell gives a single message, where a check for each
            // pixel could give thousands.
            int wrong = 0;
            for (int y = 0; y < screenHeight; ++y) {
                for (int x = 0; x < screenWidth; ++x) {
                    // Pixels outside the cell give offsets that are not in the set, so they are
                    // required to be 0.
                    const bool wanted = expected.contains({x - origin.x, y - origin.y});
                    wrong += screen.pixel(x, y) != (wanted ? 14 : 0);
                }
            }
            EXPECT_EQ(wrong, 0) << "numeral " << row.number << " at (" << origin.x << ", "
                                << origin.y << ")";
        }
    }
}

class OracleImages : public ::testing::Test {
protected:
    // The images are built once for the suite and shared by its tests, which only read them.
    static void SetUpTestSuite() { built = new BuiltImages(); }
    static void TearDownTestSuite() { delete built; }
    static BuiltImages* built;
};
BuiltImages* OracleImages::built = nullptr;

// The disc of a hole image, solid, row by row from its top at y = 5: a circle of radius 20
// about (20, 20), squeezed to 31 rows high so that it looks round on a 4:3 monitor, widest
// (41 pixels) on the seven rows about its centre and nine pixels across at its top and bottom.
constexpr int discTop = 5;
// The rows stand for y = 5 to 35, so the centre is at y = 20, and the seven full rows are y = 17
// to 23.
constexpr std::array<std::string_view, 31> discPicture = {
    "................#########................", ".............###############.............",
    "...........###################...........", "........#########################........",
    ".......###########################.......", "......#############################......",
    "....#################################....", "...###################################...",
    "..#####################################..", "..#####################################..",
    ".#######################################.", ".#######################################.",
    "#########################################", "#########################################",
    "#########################################", "#########################################",
    "#########################################", "#########################################",
    "#########################################", ".#######################################.",
    ".#######################################.", "..#####################################..",
    "..#####################################..", "...###################################...",
    "....#################################....", "......#############################......",
    ".......###########################.......", "........#########################........",
    "...........###################...........", ".............###############.............",
    "................#########................",
};

// A hole image or a peg image as it must be, colour by colour.
std::vector<int> holeImageOracle(const NumeralRow& row) {
    std::vector<int> image(41 * 41, 0);
    for (std::size_t line = 0; line < discPicture.size(); ++line) {
        for (std::size_t x = 0; x < discPicture[line].size(); ++x) {
            if (discPicture[line][x] == '#') {
                // Row by row in a 41-pixel-wide image: the first mark of the top row, at x = 16,
                // goes to 5 * 41 + 16 = 221.
                image[(discTop + line) * 41 + x] = 1;
            }
        }
    }
    for (const auto& [dx, dy] : numeralOracle(row)) {
        // The numeral replaces the disc's colour and is not XORed with it, so it has to be written
        // after the disc.
        image[static_cast<std::size_t>((holeCellInImage.y + dy) * 41 + holeCellInImage.x + dx)] =
            14;
    }
    return image;
}

std::vector<int> pegImageOracle(const NumeralRow& row) {
    std::vector<int> image(16 * 16, 3);
    for (const auto& [dx, dy] : numeralOracle(row)) {
        image[static_cast<std::size_t>((pegCellInImage.y + dy) * 16 + pegCellInImage.x + dx)] = 14;
    }
    return image;
}

TEST_F(OracleImages, EveryHoleAndPegImage) {
    for (const NumeralRow& row : numeralTable) {
        // Hole images take slots 500 to 7500 and peg images 8000 to 15000, in steps of 500, so the
        // two ranges do not meet.
        const ImagePixels hole =
            imagePixels(built->boardStore, static_cast<SpriteSlot>(500 * row.number));
        // The sizes come first, because the oracle's pixel order depends on the width.
        ASSERT_EQ(hole.width, 41);
        ASSERT_EQ(hole.height, 41);
        EXPECT_EQ(hole.pixels, holeImageOracle(row)) << "hole image " << row.number;
        const ImagePixels peg =
            imagePixels(built->boardStore, static_cast<SpriteSlot>(7500 + 500 * row.number));
        ASSERT_EQ(peg.width, 16);
        ASSERT_EQ(peg.height, 16);
        EXPECT_EQ(peg.pixels, pegImageOracle(row)) << "peg image " << row.number;
    }
}

struct TitleRow {
    SpriteSlot slot;
    std::string_view text;
    int colour;
    int width;
    int height;
    Point boxPoint;
};

// The title images: text printed at the top-left cell, captured from (0, 0) to the corner.
const TitleRow titleTable[] = {
    {5000, "Kelvarinoth Presents:", 7, 170, 17, {70, 44}},
    {500, "T H E", 4, 42, 16, {128, 72}},
    {1000, "Z E V R A", 4, 74, 16, {112, 100}},
    {1500, "G A M E", 4, 58, 16, {120, 128}},
};

std::vector<int> titleImageOracle(const TitleRow& row) {
    // Each width is two more than eight pixels per character: "T H E" has 5 characters, 40 pixels,
    // in an image of 42. The extra columns, and the rows below the 14 of the font, stay 0.
    std::vector<int> image(static_cast<std::size_t>(row.width * row.height), 0);
    for (std::size_t i = 0; i < row.text.size(); ++i) {
        const Glyph& glyph = glyphFor(row.text[i]);
        for (int y = 0; y < 14; ++y) {
            for (int bit = 0; bit < 8; ++bit) {
                // The highest bit of a glyph's row is its leftmost pixel.
                if ((glyph[static_cast<std::size_t>(y)] >> (7 - bit)) & 1) {
                    const int x = static_cast<int>(i) * 8 + bit;
                    image[static_cast<std::size_t>(y * row.width + x)] = row.colour;
                }
            }
        }
    }
    return image;
}

TEST_F(OracleImages, EveryTitleImageIsItsTextInTheFont) {
    for (const TitleRow& row : titleTable) {
        const ImagePixels image = imagePixels(built->titleStore, row.slot);
        ASSERT_EQ(image.width, row.width) << row.text;
        ASSERT_EQ(image.height, row.height) << row.text;
        EXPECT_EQ(image.pixels, titleImageOracle(row)) << row.text;
    }
}

// The first board, put together here from the oracles and the layout: the frame and the
// title box edge as straight lines (Bresenham's, from the first point to the second), the
// title box filled green, every image XORed at its place.
class ExpectedScreen {
public:
    ExpectedScreen() : pixels_(640 * 350, 0) {}
    // Bounds are not checked, so callers must stay on the screen: x = 640 would land on the first
    // pixel of the next row.
    int& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * 640 + x)]; }
    const std::vector<int>& pixels() const { return pixels_; }

    // The direction matters, because ties are settled along the way. From (0, 0) to (2, 1) the
    // middle pixel is (1, 1), but from (2, 1) to (0, 0) it is (1, 0). Swapping the ends can
    // therefore change the expected picture.
    void line(Point from, Point to, int colour) {
        const int dx = std::abs(to.x - from.x);
        const int dy = std::abs(to.y - from.y);
        const int sx = to.x > from.x ? 1 : -1;
        const int sy = to.y > from.y ? 1 : -1;
        int error = dx - dy;
        int x = from.x;
        int y = from.y;
        while (true) {
            at(x, y) = colour;
            if (x == to.x && y == to.y) {
                break;
            }
            // Both tests use this one value, although the first may change error; that is what
            // allows a diagonal step.
            const int twice = error * 2;
            if (twice >= -dy) {
                error -= dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
    // Spreads in four directions, not diagonally, so a slanting line one pixel thick holds it
    // back. It paints over any colour except the border's, so the border must be closed around the
    // seed.
    void fill(Point seed, int paint, int border) {
        std::vector<bool> seen(pixels_.size(), false);
        std::queue<Point> next;
        next.push(seed);
        while (!next.empty()) {
            const Point p = next.front();
            next.pop();
            // Neighbours are queued unchecked, so positions off the screen are dropped here,
            // before the index is worked out.
            if (p.x < 0 || p.y < 0 || p.x >= 640 || p.y >= 350) {
                continue;
            }
            const auto i = static_cast<std::size_t>(p.y * 640 + p.x);
            // The painted colour is not the border's, so without seen the painted pixels would be
            // visited again and again without end.
            if (seen[i] || pixels_[i] == border) {
                continue;
            }
            seen[i] = true;
            pixels_[i] = paint;
            next.push({p.x + 1, p.y});
            next.push({p.x - 1, p.y});
            next.push({p.x, p.y + 1});
            next.push({p.x, p.y - 1});
        }
    }
    void xorImage(Point at, int width, const std::vector<int>& image) {
        for (std::size_t i = 0; i < image.size(); ++i) {
            const int x = at.x + static_cast<int>(i) % width;
            const int y = at.y + static_cast<int>(i) / width;
            // XOR with 0 leaves the screen as it was, so the empty parts of an image are
            // transparent. The parameter hides the method of the same name, hence this->.
            this->at(x, y) ^= image[i];
        }
    }

private:
    std::vector<int> pixels_;
};

std::vector<int> expectedFirstBoard(int blankHole) {
    ExpectedScreen screen;
    // Five triangles, one inside the other, make the thick frame: the apex rises from y = 24 to 20
    // while the lower corners move outwards and down to y = 235.
    for (int i = 1; i <= 5; ++i) {
        const Point apex{340, 25 - i};
        const Point left{190 - 2 * i, 230 + i};
        const Point right{490 + 2 * i, 230 + i};
        screen.line(apex, right, 4);
        screen.line(apex, left, 4);
        screen.line(left, right, 4);
    }
    auto holePointOf = [](int hole) {
        // The row is the first whose triangular number reaches the hole. For hole 5 that is row 3,
        // as 3 < 5 <= 6; then k = 5 - 3 = 2, and the image goes to (320, 120).
        int row = 1;
        while (row * (row + 1) / 2 < hole) {
            ++row;
        }
        const int k = hole - row * (row - 1) / 2;
        return Point{345 - 25 * row + 50 * (k - 1), 15 + 35 * row};
    };
    for (const NumeralRow& row : numeralTable) {
        screen.xorImage(holePointOf(row.number), 41, holeImageOracle(row));
    }
    for (const NumeralRow& row : numeralTable) {
        if (row.number != blankHole) {
            const Point hole = holePointOf(row.number);
            // The offset puts the peg's numeral exactly on the hole's: 12 + 3 = 15 and 13 + 2 =
            // 15. Under XOR the peg's ground on the disc becomes 3 ^ 1 = 2 and the numeral 14 ^ 14
            // = 0. The blank hole keeps its numeral in 14.
            screen.xorImage({hole.x + 12, hole.y + 13}, 16, pegImageOracle(row));
        }
    }
    for (int i = 1; i <= 3; ++i) {
        const Point bottom{146, 184 + i};
        const Point topLeft{50 - i, 42 - i};
        const Point topRight{250 + i, 42 - i};
        screen.line(bottom, topRight, 1);
        screen.line(bottom, topLeft, 1);
        screen.line(topLeft, topRight, 1);
    }
    // Comes after the edges, which hold the paint in, and before the titles, which it would paint
    // over. A title pixel of colour 4 on the filled ground then shows as 4 ^ 2 = 6.
    screen.fill({146, 100}, 2, 1);
    for (const TitleRow& row : titleTable) {
        screen.xorImage(row.boxPoint, row.width, titleImageOracle(row));
    }
    return screen.pixels();
}

// The picture rows of the screen (text rows 1 to 17); the prompt below is the text tests'.
int differences(const std::vector<int>& expected, auto pixelAt) {
    int wrong = 0;
    // 17 text rows of 14 pixels are y = 0 to 237, which includes the frame's lowest line at y =
    // 235. The reader is passed in, so the same count serves the screen and the golden picture.
    for (int y = 0; y < 17 * 14; ++y) {
        for (int x = 0; x < 640; ++x) {
            wrong += pixelAt(x, y) != expected[static_cast<std::size_t>(y * 640 + x)];
        }
    }
    return wrong;
}

TEST(Oracle, TheFirstBoardAndItsGoldenPicture) {
    // The blank hole must be the number typed in the next line, or one peg too many and one too
    // few would differ.
    const std::vector<int> expected = expectedFirstBoard(5);
    const Screen screen = testing::play("5\n").screen;
    EXPECT_EQ(differences(expected, [&](int x, int y) { return screen.pixel(x, y); }), 0)
        << "the program's first board";
    const auto golden = testing::readIndexedPng(ZEVRA_GOLDEN_DIR "/first-board-blank-5.png");
    ASSERT_TRUE(golden);
    // The golden picture is held against the oracle as well, not only against the program, so a
    // picture saved from a wrong board would fail here.
    EXPECT_EQ(differences(expected, [&](int x, int y) { return golden->at(x, y); }), 0)
        << "the golden picture";
}

} // namespace
} // namespace zevra
