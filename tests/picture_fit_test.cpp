#include "presenters/picture_fit.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zevra {
namespace {

// A screen of indices of its own, and the 16 colours told apart by their red alone.
struct Fixture {
    std::vector<std::uint8_t> indices =
        std::vector<std::uint8_t>(static_cast<std::size_t>(screenWidth) * screenHeight);
    PictureColours colours{};
    Fixture() {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            colours[i] = 0xFF000000U | static_cast<std::uint32_t>(i * 16 + 8) << 16 | 0x4080U;
        }
    }
    std::uint8_t& at(int x, int y) {
        return indices[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)];
    }
    void scatter(unsigned seed) {
        std::mt19937 random(seed);
        for (std::uint8_t& index : indices) {
            index = static_cast<std::uint8_t>(random() % colours.size());
        }
    }
    std::vector<std::uint32_t> whole(const PictureFit& fit) const {
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(fit.width()) * fit.height());
        fit.draw(indices, colours, Rect{0, 0, fit.width(), fit.height()}, picture.data(),
                 fit.width());
        return picture;
    }
};

// The sizes a window shows the picture at: the screen's own, whole-number enlargements, a full
// screen of 1920 x 1080 and of 1366 x 768, a window placed anew, a large monitor's, a small
// desktop's, and windows sized by hand a little over the screen's and under it.
const std::pair<int, int> sizes[] = {{640, 350}, {1280, 700},  {1440, 1080}, {1024, 768},
                                     {990, 743}, {2880, 2160}, {1280, 960},  {320, 240},
                                     {641, 481}, {468, 351}};

// The picture shows the screen's displayed colours (its palette's choice), red first in a
// screenshot's bytes.
TEST(PictureFit, ShowsTheIndicesInTheirDisplayedColours) {
    Screen screen;
    screen.setColours(7, 1);
    screen.plotPoint({3, 2}, 14);
    const PictureColours colours = pictureColours(screen);
    EXPECT_EQ(colours[0], 0xFF0000AAU) << "index 0 shows the background";
    EXPECT_EQ(colours[14], 0xFFFFFF55U);
    const RgbPicture picture = fittedPicture(screen, screenWidth, screenHeight);
    ASSERT_EQ(picture.rgb.size(), static_cast<std::size_t>(screenWidth) * screenHeight * 3);
    const std::size_t at = (2 * static_cast<std::size_t>(screenWidth) + 3) * 3;
    EXPECT_EQ(picture.rgb[at], 0xFF);
    EXPECT_EQ(picture.rgb[at + 1], 0xFF);
    EXPECT_EQ(picture.rgb[at + 2], 0x55);
    EXPECT_EQ(picture.rgb[2], 0xAA) << "the background's blue";
}

TEST(PictureFit, AWholeNumberEnlargementShowsEachScreenPixelAsABlock) {
    Fixture screen;
    screen.scatter(1);
    for (const auto& [width, height] : {std::pair{640, 350}, {1280, 700}, {1920, 1400}}) {
        const PictureFit fit(width, height);
        const auto picture = screen.whole(fit);
        long wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                wrong +=
                    picture[static_cast<std::size_t>(y) * width + x] !=
                    screen.colours[screen.at(x * screenWidth / width, y * screenHeight / height)];
            }
        }
        EXPECT_EQ(wrong, 0) << width << " x " << height;
    }
}

// Crisp at any size: across an edge between two colours, at most one pixel is a mix of them,
// and each side keeps its own colour and side.
TEST(PictureFit, AnEdgeBlendsOverOnePixelAtMost) {
    Fixture screen;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            screen.at(x, y) = static_cast<std::uint8_t>((x >= 333 ? 1 : 0) + (y >= 171 ? 2 : 0));
        }
    }
    for (const auto& size : sizes) {
        const int width = size.first;
        const int height = size.second;
        const PictureFit fit(width, height);
        const auto picture = screen.whole(fit);
        auto pixel = [&](int x, int y) { return picture[static_cast<std::size_t>(y) * width + x]; };
        for (int y = 0; y < height; y += height / 7) {
            int mixed = 0;
            for (int x = 0; x < width; ++x) {
                mixed += pixel(x, y) != pixel(0, y) && pixel(x, y) != pixel(width - 1, y);
            }
            EXPECT_LE(mixed, 1) << width << " x " << height << ", row " << y;
            EXPECT_NE(pixel(0, y), pixel(width - 1, y)) << width << " x " << height;
        }
        for (int x = 0; x < width; x += width / 7) {
            int mixed = 0;
            for (int y = 0; y < height; ++y) {
                mixed += pixel(x, y) != pixel(x, 0) && pixel(x, y) != pixel(x, height - 1);
            }
            EXPECT_LE(mixed, 1) << width << " x " << height << ", column " << x;
        }
        EXPECT_EQ(pixel(0, 0), screen.colours[0]);
        EXPECT_EQ(pixel(width - 1, height - 1), screen.colours[3]);
    }
}

// A part drawn on its own is that part of the whole picture: a changed band drawn alone
// leaves the window as a whole drawing would.
TEST(PictureFit, APartDrawnAloneIsThatPartOfTheWhole) {
    Fixture screen;
    screen.scatter(2);
    for (const auto& [width, height] : sizes) {
        const PictureFit fit(width, height);
        const auto picture = screen.whole(fit);
        const Rect parts[] = {{0, 0, 1, 1},
                              {width / 3, height / 5, width / 4 + 1, 3},
                              {width - 7, height - 5, 7, 5},
                              {-4, -4, 10, 10},
                              {width - 3, height / 2, 20, 4}};
        for (const Rect& part : parts) {
            std::vector<std::uint32_t> drawn(static_cast<std::size_t>(part.width) * part.height, 0);
            fit.draw(screen.indices, screen.colours, part, drawn.data(), part.width);
            for (int y = 0; y < part.height; ++y) {
                for (int x = 0; x < part.width; ++x) {
                    const int px = part.x + x;
                    const int py = part.y + y;
                    const bool inside = px >= 0 && py >= 0 && px < width && py < height;
                    const std::uint32_t wanted =
                        inside ? picture[static_cast<std::size_t>(py) * width + px] : 0U;
                    ASSERT_EQ(drawn[static_cast<std::size_t>(y) * part.width + x], wanted)
                        << width << " x " << height << " at " << px << ", " << py;
                }
            }
        }
    }
}

// Where a box of the screen changes, the picture changes only inside the box's area, and the
// area is the box stretched, a pixel or two to spare for the blend at its edges.
TEST(PictureFit, ABoxsAreaHoldsAllItChangesAndLittleElse) {
    const Rect boxes[] = {
        {0, 0, 8, 14}, {632, 336, 8, 14}, {351, 168, 8, 14}, {17, 211, 1, 1}, {0, 100, 640, 3}};
    for (const auto& [width, height] : sizes) {
        const PictureFit fit(width, height);
        for (const Rect& box : boxes) {
            Fixture screen;
            screen.scatter(3);
            const auto before = screen.whole(fit);
            for (int y = box.y; y < box.y + box.height; ++y) {
                for (int x = box.x; x < box.x + box.width; ++x) {
                    screen.at(x, y) = static_cast<std::uint8_t>((screen.at(x, y) + 5) % 16);
                }
            }
            const auto after = screen.whole(fit);
            const Rect area = fit.areaOf(box);
            long outside = 0;
            long changed = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + x;
                    const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                                        y < area.y + area.height;
                    changed += before[at] != after[at];
                    outside += before[at] != after[at] && !inside;
                }
            }
            const std::string where = std::to_string(width) + " x " + std::to_string(height) +
                                      ", box at " + std::to_string(box.x) + ", " +
                                      std::to_string(box.y);
            EXPECT_GT(changed, 0) << where;
            EXPECT_EQ(outside, 0) << where;
            const int spareX = 2 + width / screenWidth / 2;
            const int spareY = 2 + height / screenHeight / 2;
            EXPECT_GE(area.x, box.x * width / screenWidth - spareX) << where;
            EXPECT_LE(area.x + area.width, (box.x + box.width) * width / screenWidth + spareX)
                << where;
            EXPECT_GE(area.y, box.y * height / screenHeight - spareY) << where;
            EXPECT_LE(area.y + area.height, (box.y + box.height) * height / screenHeight + spareY)
                << where;
        }
    }
    EXPECT_EQ(PictureFit(1440, 1080).areaOf(Rect{5, 5, 0, 3}), Rect{});
}

// Where the typing cursor stood is drawn again when it moves or blinks off: that area holds
// every pixel the cursor was drawn over, and its cell's own area, in every cell (a pending
// wrap's too) and shape.
TEST(PictureFit, ACursorsAreaHoldsAllItCovers) {
    const CursorShape shapes[] = {{12, 13}, {0, 13}, {6, 2}};
    auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y &&
               inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    for (const auto& [width, height] : sizes) {
        const PictureFit fit(width, height);
        long outside = 0;
        std::string first;
        for (int row = 1; row <= textRows; ++row) {
            for (int column = 1; column <= textColumns + 1; ++column) {
                for (const CursorShape& shape : shapes) {
                    const TypingCursor cursor{{row, column}, shape, 7};
                    const Rect area = fit.cursorArea(cursor);
                    bool holds = inside(fit.areaOf(cellOnScreen(cursor.cell)), area);
                    for (const Rect& band : cursorBands(cursor, Rect{0, 0, width, height})) {
                        holds = holds && inside(band, area);
                    }
                    if (!holds && outside++ == 0) {
                        first = " (the first in row " + std::to_string(row) + ", column " +
                                std::to_string(column) + ")";
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0) << width << " x " << height << first;
    }
}

} // namespace
} // namespace zevra
