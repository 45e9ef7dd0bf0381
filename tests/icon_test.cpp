// The desktop's icons against the game's picture: where the numerals show, each is the game's own
// numeral at a whole-number scale, every stroke there once, nothing lost or doubled, and each
// peg the game's peg image about it, its colour on every side of the strokes; where they do not
// fit, none shows at all and each peg is a clean square on its disc.
#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "graphics/numerals.hpp"
#include "support/png_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <png.h>
#include <string>
#include <vector>

namespace zevra {
namespace {

struct RgbaPng {
    int width = 0;
    int height = 0;
    std::vector<png_byte> pixels;
    std::array<png_byte, 4> at(int x, int y) const {
        const png_byte* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

RgbaPng readRgba(const std::string& path) {
    RgbaPng image;
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << path;
        return image;
    }
    reader.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    image.pixels.resize(PNG_IMAGE_SIZE(reader));
    if (png_image_finish_read(&reader, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot read " << path;
    }
    return image;
}

// A numeral as the game draws it: which pixels of its 9 x 11 cell its strokes set.
using Strokes = std::array<std::array<bool, 9>, 11>;
Strokes strokesOf(int number) {
    Screen screen;
    drawNumeral(screen, number, holeNumeralCell);
    Strokes strokes{};
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 9; ++x) {
            strokes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                screen.pixel(holeNumeralCell.topLeft.x + x, holeNumeralCell.topLeft.y + y) != 0;
        }
    }
    return strokes;
}

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The board's frame (x 180 to 500, y 20 to 235) fills the icon's width, as seen at 4:3.
struct IconView {
    int size = 0;
    double across = 0;
    double down = 0;
    int top = 0;
    explicit IconView(int iconSize) : size(iconSize) {
        across = iconSize / 321.0;
        const int height =
            static_cast<int>(iconSize * (216 * 3.0 / 350.0) / (321 * 4.0 / 640) + 0.5);
        down = height / 216.0;
        top = (iconSize - height) / 2;
    }
    // The icon's pixels over a part of the board: from its top-left pixel, that wide and high.
    Area over(Point topLeft, int width, int height) const {
        const int u0 = static_cast<int>((topLeft.x - 180) * across);
        const int v0 = top + static_cast<int>((topLeft.y - 20) * down);
        const int u1 = static_cast<int>((topLeft.x + width - 180) * across + 0.999);
        const int v1 = top + static_cast<int>((topLeft.y + height - 20) * down + 0.999);
        return Area{u0, v0, u1 - u0, v1 - v0};
    }
};

// Where in the area the numeral shows at that scale: its cell's pixels in two colours, the
// strokes' and the plate's, exactly where the game's strokes are. The places that do, by the
// cell's top-left pixel.
std::vector<Point> placesShowing(const RgbaPng& icon, const Area& area, const Strokes& strokes,
                                 int scale) {
    std::vector<Point> places;
    for (int top = area.y; top + 11 * scale <= area.y + area.height; ++top) {
        for (int left = area.x; left + 9 * scale <= area.x + area.width; ++left) {
            std::optional<std::array<png_byte, 4>> ink;
            std::optional<std::array<png_byte, 4>> plate;
            bool shows = true;
            for (int v = 0; shows && v < 11 * scale; ++v) {
                for (int u = 0; shows && u < 9 * scale; ++u) {
                    auto& expected = strokes[static_cast<std::size_t>(v / scale)]
                                            [static_cast<std::size_t>(u / scale)]
                                         ? ink
                                         : plate;
                    const auto seen = icon.at(left + u, top + v);
                    if (!expected) {
                        expected = seen;
                    }
                    shows = *expected == seen && (!ink || !plate || *ink != *plate);
                }
            }
            if (shows) {
                places.push_back(Point{left, top});
            }
        }
    }
    return places;
}

class Icons : public ::testing::TestWithParam<int> {};

TEST_P(Icons, ShowEachNumeralAsTheGameDrawsItOrNone) {
    const int size = GetParam();
    const RgbaPng icon = readRgba(std::string(ZEVRA_ICON_DIR) + "/icons/" + std::to_string(size) +
                                  "x" + std::to_string(size) + "/zevra.png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const auto board = testing::readIndexedPng(std::string(ZEVRA_ICON_DIR) + "/board.png");
    ASSERT_TRUE(board);
    const IconView view(size);
    // Sizes from 128 up have room for every numeral; below, none would be readable.
    const bool numerals = size >= 128;
    for (int hole = 1; hole <= holeCount; ++hole) {
        const Area disc = view.over(holeDiscTopLeft(hole), holeDiscWidth, holeDiscHeight);
        const Strokes strokes = strokesOf(hole);
        std::size_t shown = 0;
        int atScale = 0;
        Point cell;
        for (int scale = 1; scale <= 4; ++scale) {
            if (const auto places = placesShowing(icon, disc, strokes, scale); !places.empty()) {
                shown += places.size();
                atScale = scale;
                cell = places.front();
            }
        }
        const png_color pegColour{0, 170, 0};
        const std::array<png_byte, 4> peg{pegColour.red, pegColour.green, pegColour.blue, 255};
        const bool blank = hole == 1; // the board of the icon leaves hole 1 empty
        if (numerals) {
            ASSERT_EQ(shown, 1U) << "numeral " << hole << " at " << size << " px";
            // The peg about it as the game draws its peg image: the numeral's cell inside a
            // square of the peg's colour, with the game's margin on every side, at its scale.
            const Point margin{pegNumeralCell.topLeft.x - pegTopLeft.x,
                               pegNumeralCell.topLeft.y - pegTopLeft.y};
            const int pegSide = pegBottomRight.x - pegTopLeft.x + 1;
            int notPeg = 0;
            for (int v = 0; !blank && v < pegSide * atScale; ++v) {
                for (int u = 0; u < pegSide * atScale; ++u) {
                    const int x = u / atScale - margin.x;
                    const int y = v / atScale - margin.y;
                    const bool stroke =
                        x >= 0 && x < 9 && y >= 0 && y < 11 &&
                        strokes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    notPeg += !stroke && icon.at(cell.x - margin.x * atScale + u,
                                                 cell.y - margin.y * atScale + v) != peg;
                }
            }
            EXPECT_EQ(notPeg, 0) << "peg " << hole << " at " << size
                                 << " px is not the game's peg image about its numeral";
            std::printf("%d px: numeral %d at scale %d\n", size, hole, atScale);
        } else {
            EXPECT_EQ(shown, 0U) << "numeral " << hole << " at " << size << " px";
        }
        // Where no numeral shows, a peg is a clean square: the peg's colour fills the box
        // around every pixel of it.
        Area box{disc.x + disc.width, disc.y + disc.height, 0, 0};
        int pegPixels = 0;
        for (int v = disc.y; v < disc.y + disc.height; ++v) {
            for (int u = disc.x; u < disc.x + disc.width; ++u) {
                if (icon.at(u, v) == peg) {
                    ++pegPixels;
                    box.width = std::max(box.width, u + 1);
                    box.height = std::max(box.height, v + 1);
                    box.x = std::min(box.x, u);
                    box.y = std::min(box.y, v);
                }
            }
        }
        EXPECT_EQ(pegPixels == 0, blank) << "hole " << hole << " at " << size << " px";
        if (!blank && !numerals) {
            EXPECT_EQ(pegPixels, (box.width - box.x) * (box.height - box.y))
                << "peg " << hole << " at " << size << " px is no clean square";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySize, Icons, ::testing::Values(ZEVRA_ICON_SIZES));

} // namespace
} // namespace zevra
