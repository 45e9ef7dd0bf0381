// The canvas's drawing: the screen fitted to the window, the cursor and the notice over it,
// and the picture read back for a screenshot.
#include "platform/font.hpp"
#include "presenters/window/aside_layout.hpp"
#include "presenters/window/notice_text.hpp"
#include "presenters/window/window_canvas.hpp"

#include <algorithm>

namespace zevra {

RgbPicture WindowCanvas::pictureAsSeen(const Screen& screen) const {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const Rect size = screenshotSize(outputWidth, outputHeight);
    return fittedPicture(screen, size.width, size.height);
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
    drawingMayBegin();
    if (!windowChanged_ && !overlaid && !toShow_ && presentChanges(screen, cursor, target)) {
        return;
    }
    fillBars(target, outputWidth, outputHeight);
    const Rect whole{0, 0, target.width, target.height};
    if (!drawIntoSurface(screen, target, {&whole, 1})) {
        drawThroughTexture(screen, target);
    }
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
    remember(screen, cursor);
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

// What a new picture or a blink changes, and only that, redrawn and sent to the display: the
// changed bands of the screen (a key's echo is one cell) and the cells the cursor leaves and
// takes. Only where the picture is drawn straight into the window's surface, which keeps what
// it shows between frames.
bool WindowCanvas::presentChanges(const Screen& screen, const std::optional<TypingCursor>& cursor,
                                  const Rect& target) {
    if (!presentedRevision_ || shownPalette_ != screen.displayPalette()) {
        return false;
    }
    const PictureFit& fit = fitFor(target);
    std::vector<Rect> areas;
    if (*presentedRevision_ != screen.revision()) {
        for (const Rect& band : changedBands(shownPixels_, screen.pixels())) {
            areas.push_back(fit.areaOf(band));
        }
    }
    for (const auto& shown : {presentedCursor_, cursor}) {
        if (shown) {
            areas.push_back(fit.cursorArea(*shown));
        }
    }
    std::erase_if(areas, [](const Rect& area) { return area.width <= 0 || area.height <= 0; });
    if (reachesAsideOverPicture(areas, target) || !drawIntoSurface(screen, target, areas)) {
        return false;
    }
    if (cursor) {
        drawCursor(screen, *cursor, target);
    }
    std::vector<SDL_Rect> sent;
    sent.reserve(areas.size());
    for (const Rect& area : areas) {
        sent.push_back(SDL_Rect{target.x + area.x, target.y + area.y, area.width, area.height});
    }
    if (SDL_RenderFlush(renderer_.get()) != 0 ||
        (!sent.empty() && SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(),
                                                       static_cast<int>(sent.size())) != 0)) {
        return false;
    }
    remember(screen, cursor);
    return true;
}

// The coach's line where it lies over the picture's bottom band (full screen at 4:3): a part
// drawn there is drawn whole, with the line over it, not under it.
bool WindowCanvas::reachesAsideOverPicture(std::span<const Rect> areas, const Rect& target) const {
    if (aside_.empty() || !fullScreen()) {
        return false;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const auto layout = asideLayout(outputWidth, outputHeight, aside_);
    if (!layout || !layout->overPicture) {
        return false;
    }
    const Rect& band = layout->area;
    return std::any_of(areas.begin(), areas.end(), [&](const Rect& area) {
        const int x = target.x + area.x;
        const int y = target.y + area.y;
        return x < band.x + band.width && band.x < x + area.width && y < band.y + band.height &&
               band.y < y + area.height;
    });
}

// What the window shows now, for the next frame to draw only what differs from it.
void WindowCanvas::remember(const Screen& screen, const std::optional<TypingCursor>& cursor) {
    if (presentedRevision_ != screen.revision()) {
        shownPixels_ = screen.pixels();
        shownPalette_ = screen.displayPalette();
        presentedRevision_ = screen.revision();
    }
    presentedCursor_ = cursor;
}

const PictureFit& WindowCanvas::fitFor(const Rect& target) {
    if (!fit_ || fit_->width() != target.width || fit_->height() != target.height) {
        fit_.emplace(target.width, target.height);
    }
    return *fit_;
}

// With SDL's software renderer, the window's surface is what it draws into: those areas of
// the picture (from its top left) are drawn straight there, before anything queued after them
// (the cursor, the notice) is drawn over them. False where the surface is not of the frame's
// 32-bit layout or not the output's size: the texture then takes the picture.
bool WindowCanvas::drawIntoSurface(const Screen& screen, const Rect& target,
                                   std::span<const Rect> areas) {
    if (!softwareRenderer_ || SDL_RenderFlush(renderer_.get()) != 0) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr ||
        (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
         surface->format->format != SDL_PIXELFORMAT_ARGB8888) ||
        surface->w < target.x + target.width || surface->h < target.y + target.height ||
        (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
        return false;
    }
    const PictureFit& fit = fitFor(target);
    const std::ptrdiff_t pitch = surface->pitch / static_cast<int>(sizeof(std::uint32_t));
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    for (const Rect& area : areas) {
        fit.draw(screen, area, pixels + (target.y + area.y) * pitch + target.x + area.x, pitch);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

// Any other renderer: the picture drawn whole into a texture of the target's size, which the
// renderer copies into the window.
void WindowCanvas::drawThroughTexture(const Screen& screen, const Rect& target) {
    const PictureFit& fit = fitFor(target);
    const int width = std::max(target.width, 1);
    const int height = std::max(target.height, 1);
    int madeWidth = 0;
    int madeHeight = 0;
    if (fittedTexture_ == nullptr ||
        SDL_QueryTexture(fittedTexture_.get(), nullptr, nullptr, &madeWidth, &madeHeight) != 0 ||
        madeWidth != width || madeHeight != height) {
        fittedTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, width, height));
        if (fittedTexture_ == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(fittedTexture_.get(), SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(fittedTexture_.get(), nullptr, &pixels, &pitch) != 0) {
        return;
    }
    fit.draw(screen, Rect{0, 0, target.width, target.height}, static_cast<std::uint32_t*>(pixels),
             pitch / static_cast<int>(sizeof(std::uint32_t)));
    SDL_UnlockTexture(fittedTexture_.get());
    const SDL_Rect destination{target.x, target.y, target.width, target.height};
    SDL_RenderCopy(renderer_.get(), fittedTexture_.get(), nullptr, &destination);
}

// The window's surface is SDL's again, and may be made anew at the next drawing.
void WindowCanvas::drawingMayBegin() {
#ifdef __linux__
    surfaceTouch_.done();
#endif
}

} // namespace zevra
