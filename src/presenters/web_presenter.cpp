#include "presenters/web_presenter.hpp"

#include <emscripten.h>

namespace zevra {

namespace {

// How long one yield to the browser lasts while nothing happens: keys arrive between yields.
constexpr auto idleYield = std::chrono::milliseconds(15);

// Keys typed in the page and not yet taken by the game.
TypeAhead& typedKeys() {
    static TypeAhead keys;
    return keys;
}

// clang-format off
EM_JS(void, showFrameInPage, (const std::uint8_t* indices, const std::uint32_t* palette,
                              int cursorCount, const int* cursorRects, int cursorColour), {
    Module.zevraShowFrame(HEAPU8.subarray(indices, indices + 640 * 350),
                          HEAPU32.subarray(palette >> 2, (palette >> 2) + 16),
                          HEAP32.subarray(cursorRects >> 2, (cursorRects >> 2) + 4 * cursorCount),
                          cursorColour);
});
EM_JS(void, tellPageInputIsAwaited, (), { Module.zevraInputAwaited(); });
// clang-format on

} // namespace

// Where clicks type keys now.
std::vector<ClickTarget>& offeredClicks() {
    static std::vector<ClickTarget> targets;
    return targets;
}

void WebPresenter::keyTyped(Key key) {
    typedKeys().push(key);
}

void WebPresenter::offerClicks(std::span<const ClickTarget> targets) {
    offeredClicks().assign(targets.begin(), targets.end());
}

void WebPresenter::clicked(Point at, int canvasWidth, int canvasHeight) {
    // The canvas holds the whole picture at 4:3: no bars.
    for (const Key key : keysForClick(offeredClicks(), at, Rect{0, 0, canvasWidth, canvasHeight})) {
        typedKeys().push(key);
    }
}

void WebPresenter::waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) {
    blink_.start(wait == KeyWait::lineInput, Clock::now());
    typedKeys().feed(keys);
    while (keys.empty()) {
        yieldUntil(screen, keys, Clock::now() + idleYield);
    }
    blink_.stop();
}

void WebPresenter::pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) {
    const Clock::time_point end = Clock::now() + length;
    while (Clock::now() < end) {
        yieldUntil(screen, keys, std::min(end, Clock::now() + idleYield));
    }
}

// Each capture of start-up stays in view for a frame of the display, as on the monitor.
void WebPresenter::imageCaptured(const Screen& screen) {
    present(screen);
    emscripten_sleep(16);
}

void WebPresenter::inputAwaited(const Screen& screen) {
    present(screen);
    tellPageInputIsAwaited();
}

void WebPresenter::yieldUntil(const Screen& screen, KeyQueue& keys, Clock::time_point until) {
    present(screen);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    emscripten_sleep(static_cast<unsigned>(std::max<long long>(left.count(), 0)));
    typedKeys().feed(keys);
    if (!keys.empty()) {
        blink_.keyTyped();
    } else {
        blink_.tick(Clock::now());
    }
}

void WebPresenter::present(const Screen& screen) {
    const std::optional<TypingCursor> cursor = blink_.shown(screen);
    if (cursor == presentedCursor_ && presentedRevision_ == screen.revision()) {
        return;
    }
    std::array<std::uint32_t, colourIndices> palette{};
    const auto colours = screen.displayPalette();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        palette[i] =
            (std::uint32_t{colours[i].r} << 16) | (std::uint32_t{colours[i].g} << 8) | colours[i].b;
    }
    // The page scales the cursor with the picture: its bands are given in screen pixels.
    std::vector<int> rects;
    if (cursor) {
        for (const Rect& band : cursorBands(*cursor, Rect{0, 0, screenWidth, screenHeight})) {
            rects.insert(rects.end(), {band.x, band.y, band.width, band.height});
        }
    }
    showFrameInPage(
        screen.pixels().data(), palette.data(), static_cast<int>(rects.size() / 4), rects.data(),
        cursor ? static_cast<int>(palette[static_cast<std::size_t>(cursor->colour)]) : 0);
    presentedRevision_ = screen.revision();
    presentedCursor_ = cursor;
}

} // namespace zevra
