#pragma once
// The one screen: 640 x 350 pixels of 16 colour indices under 25 rows of 80 text cells of 8 x 14
// pixels, with the drawing, text and image operations the game is built from. Everything here is
// in memory; a presenter shows it.

#include "platform/listeners.hpp"
#include "platform/palette.hpp"
#include "platform/sprite_store.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zevra {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 350;
inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 14;
// Text rows 1 to 24 scroll; row 25 is never printed into.
inline constexpr int scrollingRows = 24;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct TextPosition {
    int row = 1;
    int column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The typing cursor's shape: the first and last scan line of the cell it covers.
struct CursorShape {
    int start = 12;
    int stop = 13;
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

enum class PutMode { Replace, Xor };

class Screen;

class Screen {
public:
    Screen();

    // Modes and colours.
    void setGraphicsMode();
    void setColours(int textColour, int background);
    void clearScreen();

    // Text.
    void moveCursor(int row, int column);
    void moveCursor(int row, int column, CursorShape shape);
    void printLine(std::string_view text);
    void print(std::string_view text);
    // Puts one character at the cursor (wrapping past column 80 first) and returns its cell.
    TextPosition putChar(char c);
    void newLine();

    // Drawing.
    void plotPoint(Point p, int colour);
    void drawLine(Point from, Point to, int colour);
    void fillBox(Point corner1, Point corner2, int colour);
    void drawCircle(Point centre, int radius, int colour);
    void floodFill(Point start, int paint);
    void floodFill(Point start, int paint, int border);

    // Images.
    // Adds a listener told of every picture the player saw as one (every capture and every
    // held frame), so that the screen can be shown as it was then. A copy of the screen does
    // not take its listeners along.
    void onFrame(std::function<void(const Screen&)> tell) { frameListeners_.add(std::move(tell)); }
    // A picture the player saw as one, though nothing waits on it: told to the listeners.
    void holdFrame() const { frameListeners_(*this); }
    void captureImage(Point corner1, Point corner2, SpriteStore& store, SpriteSlot slot);
    void stampImage(Point topLeft, const SpriteStore& store, SpriteSlot slot, PutMode mode);

    // What is on the screen.
    int pixel(int x, int y) const { return pixels_[index(x, y)]; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The character printed in a cell, or a blank once a drawing operation has painted over it.
    char cellText(int row, int column) const { return cells_[row - 1][column - 1]; }
    std::array<Rgb, colourIndices> displayPalette() const;
    int textColour() const { return textColour_; }
    int background() const { return background_; }
    // The cell the next character goes to (column 81 while a wrap is pending).
    TextPosition cursor() const { return cursor_; }
    CursorShape cursorShape() const { return cursorShape_; }
    // How many times the text area has scrolled, so that line input can follow its echo.
    long scrollCount() const { return scrollCount_; }
    // Grows with every change to the pixels or the palette, so a presenter can skip idle frames.
    std::uint64_t revision() const { return revision_; }

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x);
    }
    static bool onScreen(int x, int y) {
        return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
    }
    void setPixel(int x, int y, int colour) {
        pixels_[index(x, y)] = static_cast<std::uint8_t>(colour);
    }
    void scrollTextArea();
    // A drawing operation painted over the pixels from (left, top) to (right, bottom), on the
    // screen: the characters of those cells are no longer what the cells show.
    void paintedOver(int left, int top, int right, int bottom) {
        for (int row = top / cellHeight; row <= bottom / cellHeight; ++row) {
            std::fill(cells_[static_cast<std::size_t>(row)].begin() + left / cellWidth,
                      cells_[static_cast<std::size_t>(row)].begin() + right / cellWidth + 1, ' ');
        }
    }
    void paintedOver(int x, int y) {
        cells_[static_cast<std::size_t>(y / cellHeight)][static_cast<std::size_t>(x / cellWidth)] =
            ' ';
    }

    std::vector<std::uint8_t> pixels_;
    // The flood fill's scratch, kept between fills: the pixels the fill numbered by this
    // generation have been taken.
    std::vector<std::uint8_t> fillMarks_;
    std::uint8_t fillGeneration_ = 0;
    std::array<std::array<char, textColumns>, textRows> cells_{};
    TextPosition cursor_;
    CursorShape cursorShape_;
    int textColour_ = 7;
    int background_ = 0;
    long scrollCount_ = 0;
    std::uint64_t revision_ = 0;
    Listeners<const Screen&> frameListeners_;
};

// The width and height in an image's header; an error if the slot lies outside the store.
ImageSize imageSizeAt(const SpriteStore& store, SpriteSlot slot);

} // namespace zevra
