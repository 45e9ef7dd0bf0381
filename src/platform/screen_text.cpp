// The text cells: the cursor, printing a character into its cell, and the scroll of the text
// area.
#include "platform/colour_planes.hpp"
#include "platform/font.hpp"
#include "platform/program_exit.hpp"
#include "platform/screen.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace zevra {

// Row 25 is refused, and so is column 81, which the cursor reaches only when putChar fills column
// 80.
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
    // The position is checked in here, before the new shape is stored.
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
    // The wrap waits for the next character. Filling row 24 to column 80 therefore does not scroll
    // yet, and printLine with exactly 80 characters from column 1 advances one row, not two.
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
        // A colour of at most 15 times 0 or 1 fits its byte, so nothing carries into the
        // neighbouring pixel. With colour 7, set bits become 7 and clear bits 0, which erases what
        // the cell showed before.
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
    // On row 24 the text moves up instead and the cursor stays on that row.
    if (cursor_.row >= scrollingRows) {
        scrollTextArea();
    } else {
        ++cursor_.row;
    }
}

void Screen::scrollTextArea() {
    const auto rowPixels = static_cast<std::ptrdiff_t>(cellHeight) * screenWidth;
    // One text row is 14 x 640 = 8960 pixels, so the area ends at 215040 of 224000 and row 25
    // stays put. Copying forwards is right for this overlap, as the destination lies before the
    // source.
    const auto areaEnd = pixels_.begin() + rowPixels * scrollingRows;
    std::copy(pixels_.begin() + rowPixels, areaEnd, pixels_.begin());
    std::fill(areaEnd - rowPixels, areaEnd, 0);
    // The characters move in step with the pixels, so cellText keeps matching the picture.
    std::copy(cells_.begin() + 1, cells_.begin() + scrollingRows, cells_.begin());
    cells_[scrollingRows - 1].fill(' ');
    ++scrollCount_;
    ++revision_;
}

} // namespace zevra
