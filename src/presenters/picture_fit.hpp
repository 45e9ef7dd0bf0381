#pragma once
// The screen's picture as a window shows it at any size: enlarged by whole numbers, each pixel
// a block (crisp), then scaled smoothly down to the size, so that rows stay even and an edge
// between two colours blends over one pixel at most. Worked out straight from the screen's
// colour indices, for any part of the picture at a time: a new picture draws only what
// changed, and no enlargement of the whole screen is kept.

#include "platform/screen.hpp"
#include "presenters/presentation.hpp"
#include "presenters/screen_dump.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zevra {

// The screen's 16 colours as 0xFFRRGGBB, as one frame shows them.
using PictureColours = std::array<std::uint32_t, colourIndices>;
PictureColours pictureColours(const Screen& screen);

class PictureFit {
public:
    // A picture of that many output pixels (either may be 0: nothing to draw).
    PictureFit(int width, int height);

    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    // The part of the picture (from its top left) that a box of screen pixels shows in: every
    // output pixel any of them is blended into. Empty where the box is.
    Rect areaOf(const Rect& screenBox) const;
    // The part of the picture to draw again where the typing cursor stood: its cell's area and
    // the bands the cursor is drawn as (`cursorBands`), which are rounded on their own and reach
    // a pixel past the cell's area at many sizes that are no whole number of the screen's.
    Rect cursorArea(const TypingCursor& cursor) const;

    // Draws that part of the picture (clipped to it) as 0xFFRRGGBB pixels: `pixels` is where
    // the area's top-left pixel goes, and a row of them is `pitch` pixels after the last. The
    // screen is given as its colour indices, row by row, and its colours.
    void draw(std::span<const std::uint8_t> indices, const PictureColours& colours,
              const Rect& area, std::uint32_t* pixels, std::ptrdiff_t pitch) const;
    void draw(const Screen& screen, const Rect& area, std::uint32_t* pixels,
              std::ptrdiff_t pitch) const {
        draw(screen.pixels(), pictureColours(screen), area, pixels, pitch);
    }

private:
    // An output pixel's place on one axis: between two screen pixels, `weight` 256ths of the
    // way from the first to the second (the same pixel twice where it falls inside one).
    struct Sample {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        std::uint16_t weight = 0;
    };
    static std::vector<Sample> samples(int size, int screenSize, int factor);

    std::vector<Sample> columns_;
    std::vector<Sample> rows_;
    std::vector<int> blendedColumns_;
};

// The whole picture at that size, as the window would show it: what a screenshot saves.
RgbPicture fittedPicture(const Screen& screen, int width, int height);

} // namespace zevra
