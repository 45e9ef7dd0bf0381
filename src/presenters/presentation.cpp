/*
 * Works out, in whole numbers, where a screen of fixed size lands on an output of any size and
 * which parts of it need drawing again. The output size becomes a centred target rectangle, and
 * the cell and cursor functions map screen pixels onto such a target through one shared scaling
 * helper. Separately, two pictures, or a picture and one plain colour, are compared row by row and
 * the differing rows gathered into boxes in screen pixels, not target pixels. Nothing is kept
 * between calls.
 */
#include "presenters/presentation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zevra {

Rect fitDisplayAspect(int outputWidth, int outputHeight) {
    Rect rect;
    // The two shapes are compared by cross-multiplying, so no fraction is lost. For 1920 x 1080,
    // 5760 exceeds 4320: the height stays 1080, the width becomes 1440 and x is 240.
    if (outputWidth * displayAspectHeight > outputHeight * displayAspectWidth) {
        rect.height = outputHeight;
        rect.width = outputHeight * displayAspectWidth / displayAspectHeight;
    } else {
        rect.width = outputWidth;
        rect.height = outputWidth * displayAspectHeight / displayAspectWidth;
    }
    rect.x = (outputWidth - rect.width) / 2;
    rect.y = (outputHeight - rect.height) / 2;
    return rect;
}

Rect screenshotSize(int outputWidth, int outputHeight) {
    constexpr Rect smallest{0, 0, 1280, 960};
    const Rect shown = fitDisplayAspect(outputWidth, outputHeight);
    // Testing the width is enough, since both rectangles have the same shape.
    return shown.width < smallest.width ? smallest : Rect{0, 0, shown.width, shown.height};
}

Prescale prescaleFor(const Rect& target) {
    // Rounds up, so 960 rows from 350 give 3; the floor of 1 covers an empty target.
    auto factor = [](int size, int source) { return std::max(1, (size + source - 1) / source); };
    return Prescale{factor(target.width, screenWidth), factor(target.height, screenHeight)};
}

namespace {

// Where one row of pixels differs from another: its first and last differing columns, or none.
// Whole words are compared first, since most rows of a frame do not change at all.
std::optional<std::pair<int, int>> differingColumns(const std::uint8_t* row,
                                                    const std::uint8_t* other) {
    constexpr int word = sizeof(std::uint64_t);
    // Steps of one word must end exactly at the row's end, or the last load would read past it.
    static_assert(screenWidth % word == 0);
    const auto wordsDiffer = [&](int x) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        // Copied rather than cast, since a row need not be aligned for a 64-bit read.
        std::memcpy(&a, row + x, word);
        std::memcpy(&b, other + x, word);
        return a != b;
    };
    int left = 0;
    while (left < screenWidth && !wordsDiffer(left)) {
        left += word;
    }
    if (left == screenWidth) {
        return std::nullopt;
    }
    int right = screenWidth - word;
    // Needs no bound: the word at left is known to differ and stops it. The byte loops below stop
    // inside their words for the same reason.
    while (!wordsDiffer(right)) {
        right -= word;
    }
    right += word - 1;
    while (row[left] == other[left]) {
        ++left;
    }
    while (row[right] == other[right]) {
        --right;
    }
    return std::pair{left, right};
}

// The bands of rows that differ from `otherRow(y)`, each as wide as where they differ.
template <typename OtherRow>
std::vector<Rect> bandsDiffering(std::span<const std::uint8_t> pixels, OtherRow otherRow) {
    std::vector<Rect> bands;
    // One past the last differing row, so y - lastRow counts the equal rows between. After row 10
    // it is 11: row 18 joins the band, row 19 starts another.
    int lastRow = -bandGap;
    for (int y = 0; y < screenHeight; ++y) {
        const auto columns = differingColumns(
            pixels.data() + static_cast<std::size_t>(y) * screenWidth, otherRow(y));
        if (!columns) {
            continue;
        }
        const auto [left, right] = *columns;
        if (!bands.empty() && y - lastRow < bandGap) {
            Rect& band = bands.back();
            // Taken before band.x moves, because the old right edge depends on the old x.
            const int end = std::max(band.x + band.width, right + 1);
            band.x = std::min(band.x, left);
            band.width = end - band.x;
            band.height = y + 1 - band.y;
        } else {
            bands.push_back(Rect{left, y, right + 1 - left, 1});
        }
        lastRow = y + 1;
    }
    return bands;
}

} // namespace

std::vector<Rect> changedBands(std::span<const std::uint8_t> before,
                               std::span<const std::uint8_t> after) {
    // Both spans must hold a whole screen; no size is checked here.
    return bandsDiffering(
        after, [&](int y) { return before.data() + static_cast<std::size_t>(y) * screenWidth; });
}

std::vector<Rect> bandsUnlike(std::span<const std::uint8_t> pixels, std::uint8_t colour) {
    std::array<std::uint8_t, screenWidth> plainRow{};
    plainRow.fill(colour);
    return bandsDiffering(pixels, [&](int) { return plainRow.data(); });
}

namespace {

// Screen pixels from (left, top) to (right, bottom), ends excluded, stretched over the target.
Rect stretched(int left, int top, int right, int bottom, const Rect& target) {
    // Edges are scaled, not sizes, so neighbouring boxes meet without gap or overlap. On a target
    // 1000 wide at x 0, pixels 8 to 16 give 12 to 25, and 16 to 24 give 25 to 37.
    const int x0 = target.x + left * target.width / screenWidth;
    const int x1 = target.x + right * target.width / screenWidth;
    const int y0 = target.y + top * target.height / screenHeight;
    const int y1 = target.y + bottom * target.height / screenHeight;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

Rect cellOnScreen(TextPosition cell) {
    // Cells count from 1; one outside the screen gives the nearest edge cell.
    return Rect{(std::clamp(cell.column, 1, textColumns) - 1) * cellWidth,
                (std::clamp(cell.row, 1, textRows) - 1) * cellHeight, cellWidth, cellHeight};
}

Rect cellRect(TextPosition cell, const Rect& target) {
    const Rect box = cellOnScreen(cell);
    return stretched(box.x, box.y, box.x + box.width, box.y + box.height, target);
}

std::vector<Rect> cursorBands(const TypingCursor& cursor, const Rect& target) {
    if (cursor.cell.column < 1 || cursor.cell.column > textColumns + 1 || cursor.cell.row < 1 ||
        cursor.cell.row > textRows) {
        return {};
    }
    // A pending wrap puts the cursor past column 80: it stays in sight on the last cell until
    // the next character wraps.
    const int left = (std::min(cursor.cell.column, textColumns) - 1) * cellWidth;
    const int top = (cursor.cell.row - 1) * cellHeight;
    const int lastLine = cellHeight - 1;
    // Clamped before they are compared, so a start and stop both below the cell become its last
    // line, not a wrapped shape.
    const int start = std::clamp(cursor.shape.start, 0, lastLine);
    const int stop = std::clamp(cursor.shape.stop, 0, lastLine);
    auto band = [&](int firstLine, int lastLineShown) {
        return stretched(left, top + firstLine, left + cellWidth, top + lastLineShown + 1, target);
    };
    if (start <= stop) {
        return {band(start, stop)};
    }
    return {band(0, stop), band(start, lastLine)};
}

} // namespace zevra
