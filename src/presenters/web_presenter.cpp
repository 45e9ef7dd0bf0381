#include "presenters/web_presenter.hpp"

#include <emscripten.h>

namespace zevra {

namespace {

// However many keys wait, the game gives the page its turn this often, so that the page keeps
// answering (and drawing) during a burst of typed-ahead keys.
constexpr auto longestRun = std::chrono::milliseconds(30);

// Keys typed in the page and not yet taken by the game.
TypeAhead& typedKeys() {
    static TypeAhead keys;
    return keys;
}

// clang-format off
EM_JS(void, showFrameInPage, (const std::uint8_t* indices, const std::uint32_t* palette,
                              int cursorCount, const int* cursorRects, int cursorColour,
                              int pictureChanged), {
    Module.zevraShowFrame(pictureChanged ? HEAPU8.subarray(indices, indices + 640 * 350) : null,
                          HEAPU32.subarray(palette >> 2, (palette >> 2) + 16),
                          HEAP32.subarray(cursorRects >> 2, (cursorRects >> 2) + 4 * cursorCount),
                          cursorColour);
});
EM_JS(void, tellPageInputIsAwaited, (), { Module.zevraInputAwaited(); });
// Sleeps until the page has something for the game (a key, a tap: Module.zevraWake) or the
// time is up (never, for a negative time); nothing runs meanwhile.
EM_ASYNC_JS(void, sleepUntilPageEvent, (int milliseconds), {
    Module.zevraSleeps = (Module.zevraSleeps || 0) + 1;
    await new Promise((resolve) => {
        let timer = null;
        Module.zevraWake = () => {
            Module.zevraWake = null;
            if (timer !== null) clearTimeout(timer);
            resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(Module.zevraWake, milliseconds);
    });
});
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
    if (typedKeys().feed(keys)) {
        // Keys typed ahead: taken at once, but the page gets its turn now and then.
        if (Clock::now() - lastYield_ > longestRun) {
            present(screen);
            sleepUntilPageEvent(0);
            lastYield_ = Clock::now();
        }
        return;
    }
    blink_.start(wait == KeyWait::lineInput, Clock::now());
    while (keys.empty()) {
        sleepUntil(screen, blink_.nextChange());
        if (typedKeys().feed(keys)) {
            blink_.keyTyped();
        }
        blink_.tick(Clock::now());
    }
    blink_.stop();
}

void WebPresenter::pause(std::chrono::microseconds length, const Screen& screen, KeyQueue&) {
    const Clock::time_point end = Clock::now() + length;
    while (Clock::now() < end) {
        sleepUntil(screen, end);
    }
}

// Each picture the player saw as one stays in view for a frame of the display, as on the
// monitor.
void WebPresenter::holdFrame(const Screen& screen) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(16);
    while (Clock::now() < end) {
        sleepUntil(screen, end);
    }
}

void WebPresenter::inputAwaited(const Screen& screen) {
    present(screen);
    tellPageInputIsAwaited();
}

void WebPresenter::sleepUntil(const Screen& screen, std::optional<Clock::time_point> until) {
    present(screen);
    int milliseconds = -1;
    if (until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
        milliseconds = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    sleepUntilPageEvent(milliseconds);
    lastYield_ = Clock::now();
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
        cursor ? static_cast<int>(palette[static_cast<std::size_t>(cursor->colour)]) : 0,
        presentedRevision_ == screen.revision() ? 0 : 1);
    presentedRevision_ = screen.revision();
    presentedCursor_ = cursor;
}

} // namespace zevra
