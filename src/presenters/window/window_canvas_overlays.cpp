// The canvas's overlays for a player without a keyboard: the keypad and the gamepad's
// highlight, drawn over the presented picture (or beside it) and never into the screen.
#include "platform/font.hpp"
#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/window_canvas.hpp"
#include "presenters/window/window_x11.hpp"

namespace zevra {

namespace {

// The screen's own greys and its bright yellow.
constexpr SDL_Colour keypadBackground{0x00, 0x00, 0x00, 0xFF};
constexpr SDL_Colour keyFace{0x55, 0x55, 0x55, 0xFF};
constexpr SDL_Colour keyLabel{0xFF, 0xFF, 0xFF, 0xFF};
constexpr SDL_Colour highlightColour{0xFF, 0xFF, 0x55, 0xFF};

// The colour stays set on the renderer until the next call, so every fill or text drawn afterwards
// takes it.
void setColour(SDL_Renderer* renderer, const SDL_Colour& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

SDL_Rect sdlRect(const Rect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

} // namespace

// Lays down only the lit dots, in the renderer's current colour. Callers fill the background and
// set the text colour first. The text runs on one line without wrapping, so it must already fit
// its place.
void WindowCanvas::drawText(std::string_view text, Point topLeft, int dotSize) {
    std::vector<SDL_Rect> dots;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = glyphFor(text[i]);
        const int left = topLeft.x + static_cast<int>(i) * cellWidth * dotSize;
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                // Bit 7 of a glyph's row is its leftmost dot: a row of 0xC0 lights x = 0 and x = 1
                // only.
                if ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1U) {
                    dots.push_back(
                        SDL_Rect{left + x * dotSize, topLeft.y + y * dotSize, dotSize, dotSize});
                }
            }
        }
    }
    // The whole text goes to the renderer in one call rather than one for each dot.
    SDL_RenderFillRects(renderer_.get(), dots.data(), static_cast<int>(dots.size()));
}

void WindowCanvas::drawKeypad(int outputWidth, int outputHeight) {
    const KeypadLayout layout = keypadLayout(outputWidth, outputHeight);
    const SDL_Rect area = sdlRect(layout.area);
    setColour(renderer_.get(), keypadBackground);
    SDL_RenderFillRect(renderer_.get(), &area);
    for (std::size_t i = 0; i < keypadKeyCount; ++i) {
        const SDL_Rect face = sdlRect(layout.keys[i]);
        // Set again for each key, because the label of the key before left its own colour on the
        // renderer.
        setColour(renderer_.get(), keyFace);
        SDL_RenderFillRect(renderer_.get(), &face);
        const KeypadLabel label = keypadLabel(layout.keys[i], keypadKeys[i].label);
        setColour(renderer_.get(), keyLabel);
        drawText(keypadKeys[i].label, label.topLeft, label.dotSize);
    }
}

// A frame around the place, as thick as a tenth of its smaller side and at least three
// pixels, so that it is seen from the sofa.
void WindowCanvas::drawHighlight(const Rect& place) {
    // A place of 200 x 120 gets 12 pixels; one of 40 x 20 would get 2 and is raised to 3.
    const int thickness = std::max(3, std::min(place.width, place.height) / 10);
    setColour(renderer_.get(), highlightColour);
    // The sides lie wholly outside the place, so what it holds stays visible. The top and bottom
    // strips run past it by the thickness at both ends and fill the corners; the left and right
    // ones span its height alone.
    const std::array<SDL_Rect, 4> sides = {{
        {place.x - thickness, place.y - thickness, place.width + 2 * thickness, thickness},
        {place.x - thickness, place.y + place.height, place.width + 2 * thickness, thickness},
        {place.x - thickness, place.y, thickness, place.height},
        {place.x + place.width, place.y, thickness, place.height},
    }};
    SDL_RenderFillRects(renderer_.get(), sides.data(), static_cast<int>(sides.size()));
}

// Works from the same layout as drawKeypad, and present calls it after that, so the hint lies over
// the keypad where they meet.
void WindowCanvas::drawGamepadHint(int outputWidth, int outputHeight) {
    const KeypadHint hint = keypadHint(keypadLayout(outputWidth, outputHeight), gamepadHint(),
                                       fitDisplayAspect(outputWidth, outputHeight));
    const SDL_Rect area = sdlRect(hint.area);
    setColour(renderer_.get(), keypadBackground);
    SDL_RenderFillRect(renderer_.get(), &area);
    setColour(renderer_.get(), keyLabel);
    for (const KeypadHintLine& line : hint.lines) {
        drawText(line.text, line.at.topLeft, line.at.dotSize);
    }
}

void WindowCanvas::showGamepadHint(bool shown) {
    // Only a real change asks for a redraw; without the flag, present would return early for an
    // unchanged screen and cursor.
    if (shown != gamepadHintShown_) {
        gamepadHintShown_ = shown;
        windowChanged_ = true;
    }
}

void WindowCanvas::keepScreenAwake() {
    x11::resetScreenSaver(window_.get());
}

} // namespace zevra
