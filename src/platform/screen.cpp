// The screen made, its modes and colours, and the palette it is shown in.
#include "platform/screen.hpp"

#include "platform/screen_checks.hpp"

#include <cstring>

namespace zevra {

using screen_checks::checkColour;

Screen::Screen() : pixels_(static_cast<std::size_t>(screenWidth) * screenHeight, 0) {
    for (auto& row : cells_) {
        row.fill(' ');
    }
}

// The colours are set before clearScreen so that its one revision step covers both changes. The
// cursor's shape and the scroll count are left as they were.
void Screen::setGraphicsMode() {
    textColour_ = 7;
    background_ = 0;
    clearScreen();
}

// Both values are checked before either is stored. No pixel is rewritten: displayPalette reads the
// background when it is called, so the revision must grow for a presenter to notice the change.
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

std::array<Rgb, colourIndices> Screen::displayPalette() const {
    std::array<Rgb, colourIndices> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = egaColour(defaultColourOfIndex[i]);
    }
    // This must follow the loop, which also fills entry 0.
    palette[0] = egaColour(background_);
    return palette;
}

} // namespace zevra
