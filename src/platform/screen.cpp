#include "platform/screen.hpp"

#include "platform/font.hpp"
#include "platform/program_exit.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace zevra {

namespace {

void checkColour(int colour, int limit, const char* what) {
    if (colour < 0 || colour >= limit) {
        screenError(std::string(what) + " " + std::to_string(colour) + " is out of range");
    }
}

void checkOnScreen(Point p, const char* what) {
    if (p.x < 0 || p.x >= screenWidth || p.y < 0 || p.y >= screenHeight) {
        screenError(std::string(what) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") is off the screen");
    }
}

// Plane k's byte of eight pixels: bit k of each colour index, the first pixel in the top bit.
// The multiply gathers the eight isolated bits into the top byte without carries.
std::uint8_t planeByte(std::uint64_t colours, std::size_t plane) {
    const std::uint64_t bits = (colours >> plane) & 0x0101010101010101ULL;
    return static_cast<std::uint8_t>((bits * 0x8040201008040201ULL) >> 56);
}

// The circle's vertical offsets are squeezed so that it looks round on a 4:3 monitor.
constexpr int circleAspectNumerator = 187;
constexpr int circleAspectDenominator = 256;

int squeezed(int offset) {
    const int magnitude = (std::abs(offset) * circleAspectNumerator + circleAspectDenominator / 2) /
                          circleAspectDenominator;
    return offset < 0 ? -magnitude : magnitude;
}

// One plane byte spread over eight pixels: byte k of the result (pixel k, leftmost first)
// holds bit 7 - k of the plane byte.
constexpr std::array<std::uint64_t, 256> planeSpread = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits) {
        for (int k = 0; k < 8; ++k) {
            if ((bits >> (7 - k)) & 1U) {
                table[bits] |= std::uint64_t{1} << (8 * k);
            }
        }
    }
    return table;
}();
static_assert(std::endian::native == std::endian::little,
              "images are read as the store's bytes, eight pixels as one little-endian word");

// Bresenham's line from the first point to the second, both ends included.
template <typename Visit>
void walkLine(Point from, Point to, Visit visit) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    Point p = from;
    for (;;) {
        visit(p);
        if (p == to) {
            return;
        }
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            p.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

} // namespace

Screen::Screen() : pixels_(static_cast<std::size_t>(screenWidth) * screenHeight, 0) {
    for (auto& row : cells_) {
        row.fill(' ');
    }
}

void Screen::setGraphicsMode() {
    textColour_ = 7;
    background_ = 0;
    clearScreen();
}

void Screen::setColours(int textColour, int background) {
    checkColour(textColour, colourIndices, "text colour");
    checkColour(background, paletteColours, "background colour");
    textColour_ = textColour;
    background_ = background;
    ++revision_;
}

void Screen::clearScreen() {
    std::memset(pixels_.data(), 0, pixels_.size());
    for (auto& row : cells_) {
        row.fill(' ');
    }
    cursor_ = TextPosition{};
    ++revision_;
}

void Screen::moveCursor(int row, int column) {
    if (row < 1 || row > scrollingRows || column < 1 || column > textColumns) {
        screenError("cursor position (" + std::to_string(row) + ", " + std::to_string(column) +
                    ") is out of range");
    }
    cursor_ = TextPosition{row, column};
}

void Screen::moveCursor(int row, int column, CursorShape shape) {
    if (shape.start < 0 || shape.start > 31 || shape.stop < 0 || shape.stop > 31) {
        screenError("cursor shape " + std::to_string(shape.start) + ", " +
                    std::to_string(shape.stop) + " is out of range");
    }
    moveCursor(row, column);
    cursorShape_ = shape;
}

void Screen::printLine(std::string_view text) {
    print(text);
    newLine();
}

void Screen::print(std::string_view text) {
    for (char c : text) {
        putChar(c);
    }
}

TextPosition Screen::putChar(char c) {
    if (cursor_.column > textColumns) {
        newLine();
    }
    const TextPosition at = cursor_;
    const Glyph& glyph = glyphFor(c);
    const int left = (at.column - 1) * cellWidth;
    const int top = (at.row - 1) * cellHeight;
    // A glyph row spread over the cell's eight pixels is 0 or 1 in each byte: times the text
    // colour, it is the row as it shows.
    const auto ink = static_cast<std::uint64_t>(textColour_);
    for (int dy = 0; dy < cellHeight; ++dy) {
        const std::uint64_t row = planeSpread[glyph[static_cast<std::size_t>(dy)]] * ink;
        std::memcpy(&pixels_[index(left, top + dy)], &row, sizeof row);
    }
    cells_[at.row - 1][at.column - 1] = c;
    ++cursor_.column;
    ++revision_;
    return at;
}

void Screen::newLine() {
    cursor_.column = 1;
    if (cursor_.row >= scrollingRows) {
        scrollTextArea();
    } else {
        ++cursor_.row;
    }
}

void Screen::scrollTextArea() {
    const auto rowPixels = static_cast<std::ptrdiff_t>(cellHeight) * screenWidth;
    const auto areaEnd = pixels_.begin() + rowPixels * scrollingRows;
    std::copy(pixels_.begin() + rowPixels, areaEnd, pixels_.begin());
    std::fill(areaEnd - rowPixels, areaEnd, 0);
    std::copy(cells_.begin() + 1, cells_.begin() + scrollingRows, cells_.begin());
    cells_[scrollingRows - 1].fill(' ');
    ++scrollCount_;
    ++revision_;
}

void Screen::plotPoint(Point p, int colour) {
    checkColour(colour, colourIndices, "colour");
    if (onScreen(p.x, p.y)) {
        setPixel(p.x, p.y, colour);
        paintedOver(p.x, p.y);
        ++revision_;
    }
}

void Screen::drawLine(Point from, Point to, int colour) {
    checkColour(colour, colourIndices, "colour");
    const auto ink = static_cast<std::uint8_t>(colour);
    // Between two points on the screen the line stays on it; other lines are clipped pixel by
    // pixel.
    if (onScreen(from.x, from.y) && onScreen(to.x, to.y)) {
        walkLine(from, to, [&](Point p) {
            pixels_[index(p.x, p.y)] = ink;
            paintedOver(p.x, p.y);
        });
    } else {
        walkLine(from, to, [&](Point p) {
            if (onScreen(p.x, p.y)) {
                pixels_[index(p.x, p.y)] = ink;
                paintedOver(p.x, p.y);
            }
        });
    }
    ++revision_;
}

void Screen::fillBox(Point corner1, Point corner2, int colour) {
    checkColour(colour, colourIndices, "colour");
    const int left = std::max(std::min(corner1.x, corner2.x), 0);
    const int right = std::min(std::max(corner1.x, corner2.x), screenWidth - 1);
    const int top = std::max(std::min(corner1.y, corner2.y), 0);
    const int bottom = std::min(std::max(corner1.y, corner2.y), screenHeight - 1);
    if (left > right || top > bottom) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            setPixel(x, y, colour);
        }
    }
    paintedOver(left, top, right, bottom);
    ++revision_;
}

void Screen::drawCircle(Point centre, int radius, int colour) {
    checkColour(colour, colourIndices, "colour");
    if (radius < 0) {
        screenError("circle radius " + std::to_string(radius) + " is negative");
    }
    auto plotClipped = [&](int x, int y) {
        if (onScreen(x, y)) {
            setPixel(x, y, colour);
            paintedOver(x, y);
        }
    };
    // The midpoint circle, one octant mirrored eight ways; consecutive outline points stay
    // neighbours after the vertical squeeze, so the outline stays closed for a flood fill.
    int x = radius;
    int y = 0;
    int decision = 1 - radius;
    while (x >= y) {
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                plotClipped(centre.x + sx * x, centre.y + squeezed(sy * y));
                plotClipped(centre.x + sx * y, centre.y + squeezed(sy * x));
            }
        }
        ++y;
        if (decision < 0) {
            decision += 2 * y + 1;
        } else {
            --x;
            decision += 2 * (y - x) + 1;
        }
    }
    ++revision_;
}

void Screen::floodFill(Point start, int paint) {
    floodFill(start, paint, paint);
}

void Screen::floodFill(Point start, int paint, int border) {
    checkColour(paint, colourIndices, "paint colour");
    checkColour(border, colourIndices, "border colour");
    checkOnScreen(start, "flood fill start");
    // Spans of a row at a time from an explicit stack, so that a large area cannot overflow
    // the call stack; a pixel joins the area when a horizontal or vertical step reaches it
    // without crossing the border colour. The marks tell pixels already taken from pixels that
    // had the paint colour before.
    // Each fill marks with a number of its own, so the marks need clearing only when the
    // numbers run out.
    if (fillMarks_.empty() || fillGeneration_ == std::numeric_limits<std::uint8_t>::max()) {
        fillMarks_.assign(pixels_.size(), 0);
        fillGeneration_ = 0;
    }
    const std::uint8_t mark = ++fillGeneration_;
    const auto borderIndex = static_cast<std::uint8_t>(border);
    auto open = [&](int x, int y) {
        const std::size_t i = index(x, y);
        return fillMarks_[i] != mark && pixels_[i] != borderIndex;
    };
    std::vector<Point> pending{start};
    while (!pending.empty()) {
        const Point seed = pending.back();
        pending.pop_back();
        if (!open(seed.x, seed.y)) {
            continue;
        }
        int left = seed.x;
        while (left > 0 && open(left - 1, seed.y)) {
            --left;
        }
        int right = seed.x;
        while (right < screenWidth - 1 && open(right + 1, seed.y)) {
            ++right;
        }
        const std::size_t first = index(left, seed.y);
        const auto length = static_cast<std::size_t>(right - left + 1);
        std::memset(&pixels_[first], paint, length);
        paintedOver(left, seed.y, right, seed.y);
        std::fill_n(fillMarks_.begin() + static_cast<std::ptrdiff_t>(first), length, mark);
        for (int y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= screenHeight) {
                continue;
            }
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool joins = open(x, y);
                if (joins && !inRun) {
                    pending.push_back(Point{x, y});
                }
                inRun = joins;
            }
        }
    }
    ++revision_;
}

void Screen::captureImage(Point corner1, Point corner2, SpriteStore& store, SpriteSlot slot) {
    checkOnScreen(corner1, "capture corner");
    checkOnScreen(corner2, "capture corner");
    const int left = std::min(corner1.x, corner2.x);
    const int top = std::min(corner1.y, corner2.y);
    const auto width = static_cast<std::size_t>(std::abs(corner2.x - corner1.x) + 1);
    const auto height = static_cast<std::size_t>(std::abs(corner2.y - corner1.y) + 1);
    const std::size_t elements = imageElements(width, height);
    if (slot > store.size() || elements > store.size() - slot) {
        screenError("an image of " + std::to_string(elements) + " elements does not fit at slot " +
                    std::to_string(slot) + " of a store of " + std::to_string(store.size()));
    }
    std::vector<std::uint8_t> bytes(elements * 2, 0);
    bytes[0] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(width >> 8);
    bytes[2] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(height >> 8);
    // Eight pixels at a time: bit k of each of eight colour indices gathers into plane k's
    // byte, the leftmost pixel in the top bit.
    const std::size_t rowBytes = planeRowBytes(width);
    std::size_t at = imageHeaderBytes;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &pixels_[index(left, top + static_cast<int>(y))];
        for (std::size_t chunk = 0; chunk < rowBytes; ++chunk) {
            std::uint64_t colours = 0;
            std::memcpy(&colours, row + chunk * 8, std::min<std::size_t>(8, width - chunk * 8));
            for (std::size_t plane = 0; plane < colourPlanes; ++plane) {
                bytes[at + plane * rowBytes + chunk] = planeByte(colours, plane);
            }
        }
        at += colourPlanes * rowBytes;
    }
    for (std::size_t e = 0; e < elements; ++e) {
        store[slot + e] = static_cast<std::int16_t>(bytes[2 * e] | (bytes[2 * e + 1] << 8));
    }
    frameListener_(*this);
}

void Screen::stampImage(Point topLeft, const SpriteStore& store, SpriteSlot slot, PutMode mode) {
    const ImageSize size = imageSizeAt(store, slot);
    const auto width = static_cast<std::size_t>(size.width);
    const auto height = static_cast<std::size_t>(size.height);
    if (width == 0 || height == 0) {
        screenError("no image at slot " + std::to_string(slot));
    }
    if (imageElements(width, height) > store.size() - slot) {
        screenError("the image at slot " + std::to_string(slot) + " runs past its store");
    }
    checkOnScreen(topLeft, "stamp");
    checkOnScreen(Point{topLeft.x + size.width - 1, topLeft.y + size.height - 1}, "stamp corner");
    // Eight pixels at a time: the four plane bytes of a chunk make eight colour indices.
    const std::size_t rowBytes = planeRowBytes(width);
    const unsigned char* image = store.bytesFrom(slot);
    std::size_t at = imageHeaderBytes;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = &pixels_[index(topLeft.x, topLeft.y + static_cast<int>(y))];
        const unsigned char* plane0 = image + at;
        const unsigned char* plane1 = plane0 + rowBytes;
        const unsigned char* plane2 = plane1 + rowBytes;
        const unsigned char* plane3 = plane2 + rowBytes;
        for (std::size_t chunk = 0; chunk < rowBytes; ++chunk) {
            const std::uint64_t colours =
                planeSpread[plane0[chunk]] | planeSpread[plane1[chunk]] << 1 |
                planeSpread[plane2[chunk]] << 2 | planeSpread[plane3[chunk]] << 3;
            std::uint8_t* out = row + chunk * 8;
            const std::size_t count = std::min<std::size_t>(8, width - chunk * 8);
            if (count == 8) {
                std::uint64_t screenWord = 0;
                if (mode == PutMode::Xor) {
                    std::memcpy(&screenWord, out, sizeof screenWord);
                }
                screenWord ^= colours;
                std::memcpy(out, &screenWord, sizeof screenWord);
            } else {
                for (std::size_t k = 0; k < count; ++k) {
                    const auto colour = static_cast<std::uint8_t>(colours >> (8 * k));
                    out[k] =
                        mode == PutMode::Xor ? static_cast<std::uint8_t>(out[k] ^ colour) : colour;
                }
            }
        }
        at += colourPlanes * rowBytes;
    }
    paintedOver(topLeft.x, topLeft.y, topLeft.x + size.width - 1, topLeft.y + size.height - 1);
    ++revision_;
}

std::array<Rgb, colourIndices> Screen::displayPalette() const {
    std::array<Rgb, colourIndices> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = egaColour(defaultColourOfIndex[i]);
    }
    palette[0] = egaColour(background_);
    return palette;
}

ImageSize imageSizeAt(const SpriteStore& store, SpriteSlot slot) {
    if (slot >= store.size() || store.size() - slot < 2) {
        screenError("slot " + std::to_string(slot) + " lies outside a store of " +
                    std::to_string(store.size()));
    }
    return ImageSize{static_cast<std::uint16_t>(store[slot]),
                     static_cast<std::uint16_t>(store[slot + 1])};
}

} // namespace zevra
