// The canvas's drawing: the screen fitted to the window, the cursor and the notice over it,
// and the picture read back for a screenshot.
#include "platform/font.hpp"
#include "platform/program_exit.hpp"
#include "presenters/window/aside_layout.hpp"
#include "presenters/window/notice_text.hpp"
#include "presenters/window/window_canvas.hpp"

#include <algorithm>

namespace zevra {

namespace {

SdlTextureOwner makeTargetTexture(SDL_Renderer* renderer, Uint32 format, int width, int height) {
    SdlTextureOwner texture(
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height));
    if (texture != nullptr) {
        // Every picture is opaque: copied, never blended.
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    }
    return texture;
}

} // namespace

void WindowCanvas::uploadScreen(const Screen& screen) {
    composeFrame(screen, frame_);
    SDL_UpdateTexture(screenTexture_.get(), nullptr, frame_.data(),
                      screenWidth * static_cast<int>(sizeof(std::uint32_t)));
}

RgbPicture WindowCanvas::pictureAsSeen(const Screen& screen) {
    drawingMayBegin();
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const Rect size = screenshotSize(outputWidth, outputHeight);
    uploadScreen(screen);
    const Prescale prescale = prescaleFor(size);
    const SdlTextureOwner enlarged = makeTargetTexture(
        renderer_.get(), pictureFormat_, screenWidth * prescale.x, screenHeight * prescale.y);
    const SdlTextureOwner shot =
        makeTargetTexture(renderer_.get(), pictureFormat_, size.width, size.height);
    RgbPicture picture{size.width, size.height, {}};
    picture.rgb.resize(static_cast<std::size_t>(size.width) * size.height * 3);
    bool done = enlarged != nullptr && shot != nullptr;
    if (done) {
        SDL_SetTextureScaleMode(enlarged.get(), SDL_ScaleModeLinear);
        // The window's own scaling: whole numbers first, then a smooth fit.
        done = SDL_SetRenderTarget(renderer_.get(), enlarged.get()) == 0 &&
               SDL_RenderCopy(renderer_.get(), screenTexture_.get(), nullptr, nullptr) == 0 &&
               SDL_SetRenderTarget(renderer_.get(), shot.get()) == 0 &&
               SDL_RenderCopy(renderer_.get(), enlarged.get(), nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24,
                                    picture.rgb.data(), size.width * 3) == 0;
    }
    const std::string why = SDL_GetError();
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    windowChanged_ = true;
    if (!done) {
        throw ProgramExit(exitStatus::error, "the picture could not be read (" + why + ")");
    }
    return picture;
}

// The notice: its text in the screen's own font, light grey on a dark band across the bottom
// of the picture (not the bars beside it), over it and never in it.
void WindowCanvas::drawNotice(const Rect& target) {
    const NoticeLayout layout = noticeLayout(target);
    const SDL_Rect band{layout.band.x, layout.band.y, layout.band.width, layout.band.height};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_.get(), &band);
    SDL_SetRenderDrawColor(renderer_.get(), 0xAA, 0xAA, 0xAA, 255);
    const std::string shown = noticeToFit(readableInFont(*notice_), layout.columns);
    const int dot = layout.dotSize;
    std::vector<SDL_Rect> dots;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Glyph& glyph = glyphFor(shown[i]);
        const Rect cell = noticeCell(layout, i);
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                if ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1U) {
                    dots.push_back(SDL_Rect{cell.x + x * dot, cell.y + y * dot, dot, dot});
                }
            }
        }
    }
    SDL_RenderFillRects(renderer_.get(), dots.data(), static_cast<int>(dots.size()));
}

void WindowCanvas::present(const Screen& screen, const std::optional<TypingCursor>& cursor) {
    if (!windowChanged_ && cursor == presentedCursor_ && presentedRevision_ == screen.revision()) {
        return;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const Rect target = fitDisplayAspect(outputWidth, outputHeight);
    // The line beside the screen is not among them: it never stands where a cursor blinks.
    const bool overlaid = notice_ || keypadShown_ || highlight_;
    if (!windowChanged_ && presentedRevision_ == screen.revision() && !overlaid) {
        drawingMayBegin();
        if (presentBlink(screen, cursor, target)) {
            return;
        }
    }
    // A new picture goes from its whole-number enlargement straight into the window; the
    // window-sized one is made only when a blink or a redraw of the same picture can use it.
    // (Made before the window's surface is drawn into, which the start may still be touching.)
    SDL_Texture* picture = screenTexture_.get();
    if (fittedHolds(screen, target)) {
        picture = fitted_.get();
    } else if (prescale(screen, target)) {
        picture = prescaled_.get();
    } else {
        uploadScreen(screen);
    }
    drawingMayBegin();
    fillBars(target, outputWidth, outputHeight);
    const SDL_Rect destination{target.x, target.y, target.width, target.height};
    SDL_RenderCopy(renderer_.get(), picture, nullptr, &destination);
    if (fullScreen()) {
        drawAside(outputWidth, outputHeight);
    }
    if (keypadShown_) {
        drawKeypad(outputWidth, outputHeight);
        if (gamepadHintShown_) {
            drawGamepadHint(outputWidth, outputHeight);
        }
    }
    if (highlight_) {
        drawHighlight(*highlight_);
    }
    if (notice_) {
        drawNotice(target);
    }
    if (cursor) {
        drawCursor(screen, *cursor, target);
    }
    if (toShow_) {
        // The first picture, drawn while the window mapped. Placed or sized anew as it showed,
        // the window is drawn again at the size it has.
        windowChanged_ = false;
        showWindow();
        int shownWidth = 0;
        int shownHeight = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &shownWidth, &shownHeight);
        if (windowChanged_ || shownWidth != outputWidth || shownHeight != outputHeight) {
            windowChanged_ = true;
            present(screen, cursor);
            return;
        }
    }
    SDL_RenderPresent(renderer_.get());
    presentedRevision_ = screen.revision();
    presentedCursor_ = cursor;
    windowChanged_ = false;
}

// The line beside the screen, in light grey as the notice: in a bar, or over the picture's
// bottom band unless the notice or the keypad has it.
void WindowCanvas::drawAside(int outputWidth, int outputHeight) {
    const auto layout = asideLayout(outputWidth, outputHeight, aside_);
    if (!layout || (layout->overPicture && (notice_ || keypadShown_))) {
        return;
    }
    const SDL_Rect area{layout->area.x, layout->area.y, layout->area.width, layout->area.height};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_.get(), &area);
    SDL_SetRenderDrawColor(renderer_.get(), 0xAA, 0xAA, 0xAA, 255);
    Point topLeft = layout->topLeft;
    for (const std::string& line : layout->lines) {
        drawText(line, topLeft, layout->dotSize);
        topLeft.y += cellHeight * layout->dotSize;
    }
}

// The black bars beside the 4:3 picture, where the picture does not cover the window.
void WindowCanvas::fillBars(const Rect& target, int outputWidth, int outputHeight) {
    std::vector<SDL_Rect> bars;
    if (target.x > 0) {
        bars.push_back(SDL_Rect{0, 0, target.x, outputHeight});
    }
    if (const int right = target.x + target.width; right < outputWidth) {
        bars.push_back(SDL_Rect{right, 0, outputWidth - right, outputHeight});
    }
    if (target.y > 0) {
        bars.push_back(SDL_Rect{0, 0, outputWidth, target.y});
    }
    if (const int bottom = target.y + target.height; bottom < outputHeight) {
        bars.push_back(SDL_Rect{0, bottom, outputWidth, outputHeight - bottom});
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderFillRects(renderer_.get(), bars.data(), static_cast<int>(bars.size()));
}

// Over the presented picture only: the screen's own pixels never hold the cursor.
void WindowCanvas::drawCursor(const Screen& screen, const TypingCursor& cursor,
                              const Rect& target) {
    const Rgb colour = screen.displayPalette()[static_cast<std::size_t>(cursor.colour)];
    SDL_SetRenderDrawColor(renderer_.get(), colour.r, colour.g, colour.b, 255);
    for (const Rect& band : cursorBands(cursor, target)) {
        const SDL_Rect rect{band.x, band.y, band.width, band.height};
        SDL_RenderFillRect(renderer_.get(), &rect);
    }
}

// A blink changes one cell: with the software renderer, which draws straight into the window's
// surface, only that cell is redrawn and sent to the display.
bool WindowCanvas::presentBlink(const Screen& screen, const std::optional<TypingCursor>& cursor,
                                const Rect& target) {
    if (!softwareRenderer_ || !fit(screen, target)) {
        return false;
    }
    std::vector<SDL_Rect> cells;
    for (const auto& shown : {cursor, presentedCursor_}) {
        if (!shown) {
            continue;
        }
        // The whole cell the cursor stands in, with a pixel to spare for rounding.
        const Rect cell = cellRect(shown->cell, target);
        const SDL_Rect rect{std::max(cell.x - 1, target.x), std::max(cell.y - 1, target.y),
                            cell.width + 2, cell.height + 2};
        if (cells.empty() || !SDL_RectEquals(&cells.back(), &rect)) {
            cells.push_back(rect);
        }
    }
    for (const SDL_Rect& rect : cells) {
        const SDL_Rect source{rect.x - target.x, rect.y - target.y, rect.w, rect.h};
        SDL_RenderCopy(renderer_.get(), fitted_.get(), &source, &rect);
    }
    if (cursor) {
        drawCursor(screen, *cursor, target);
    }
    if (SDL_RenderFlush(renderer_.get()) != 0 ||
        SDL_UpdateWindowSurfaceRects(window_.get(), cells.data(), static_cast<int>(cells.size())) !=
            0) {
        return false;
    }
    presentedCursor_ = cursor;
    return true;
}

// The window's surface is SDL's again, and may be made anew at the next drawing.
void WindowCanvas::drawingMayBegin() {
#ifdef __linux__
    surfaceTouch_.done();
#endif
}

// One texture drawn over the whole of another, scaled by the source's own mode.
bool WindowCanvas::copyWhole(SDL_Texture* source, SDL_Texture* target) {
    const bool done = SDL_SetRenderTarget(renderer_.get(), target) == 0 &&
                      SDL_RenderCopy(renderer_.get(), source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return done;
}

// The screen enlarged by whole numbers, nearest-neighbour, to at least the target's size: kept
// until the screen or the target's size changes.
bool WindowCanvas::prescale(const Screen& screen, const Rect& target) {
    const Prescale prescale = prescaleFor(target);
    if (prescaled_ != nullptr && prescale == prescale_ && prescaledRevision_ == screen.revision()) {
        return true;
    }
    prescaledRevision_.reset();
    uploadScreen(screen);
    if (prescale != prescale_ || prescaled_ == nullptr) {
        prescaled_.reset();
        prescaled_ = makeTargetTexture(renderer_.get(), pictureFormat_, screenWidth * prescale.x,
                                       screenHeight * prescale.y);
        if (prescaled_ == nullptr) {
            return false;
        }
        SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
        prescale_ = prescale;
    }
    if (!copyWhole(screenTexture_.get(), prescaled_.get())) {
        return false;
    }
    prescaledRevision_ = screen.revision();
    return true;
}

bool WindowCanvas::fittedHolds(const Screen& screen, const Rect& target) const {
    return fitted_ != nullptr && target == fittedTarget_ && fittedRevision_ == screen.revision();
}

// The enlargement scaled smoothly to the target's size, which a blink copies its cell from.
bool WindowCanvas::fit(const Screen& screen, const Rect& target) {
    if (fittedHolds(screen, target)) {
        return true;
    }
    fittedRevision_.reset();
    if (!prescale(screen, target)) {
        return false;
    }
    if (!(target == fittedTarget_) || fitted_ == nullptr) {
        fitted_.reset();
        fitted_ = makeTargetTexture(renderer_.get(), pictureFormat_, std::max(target.width, 1),
                                    std::max(target.height, 1));
        if (fitted_ == nullptr) {
            return false;
        }
        SDL_SetTextureScaleMode(fitted_.get(), SDL_ScaleModeNearest);
        fittedTarget_ = target;
    }
    if (!copyWhole(prescaled_.get(), fitted_.get())) {
        return false;
    }
    fittedRevision_ = screen.revision();
    return true;
}

} // namespace zevra
