#include "presenters/web/web_presenter.hpp"

#include "presenters/hit_test.hpp"
#include "presenters/picture_fit.hpp"

#include <algorithm>
#include <emscripten.h>

namespace zevra {

namespace {

// Keys typed in the page and not yet taken by the game.
TypeAhead& typedKeys() {
    static TypeAhead keys;
    return keys;
}

// Where clicks type keys now.
std::vector<ClickTarget>& offeredClicks() {
    static std::vector<ClickTarget> targets;
    return targets;
}

// The keys that choose each hole now (none while the game asks for no hole).
std::vector<std::vector<Key>>& offeredHoles() {
    static std::vector<std::vector<Key>> holes;
    return holes;
}

std::size_t& longestRunOfKeys() {
    static std::size_t longest = 0;
    return longest;
}

// The picture the page draws: the screen it was last given, its colours as the canvas's bytes
// hold them (R, G, B, A in memory: 0xAABBGGRR, the fit mixing each channel alike), and its fit
// to the canvas; and the rows of it drawn for the page, at most drawnPixels at once (1 MB).
struct PagePicture {
    std::vector<std::uint8_t> indices;
    PictureColours colours{};
    std::optional<PictureFit> fit;
    std::array<int, 4> area{};
};
constexpr std::size_t drawnPixels = std::size_t{1} << 18;

PagePicture& pagePicture() {
    static PagePicture picture;
    return picture;
}

std::vector<std::uint32_t>& drawnRows() {
    static std::vector<std::uint32_t> rows(drawnPixels);
    return rows;
}

// True while the game replays the keys of a kept game.
bool& replaying() {
    static bool replayingKept = false;
    return replayingKept;
}

} // namespace

void WebPresenter::replayKept() {
    replaying() = true;
}

bool WebPresenter::keyTyped(Key key) {
    return typedKeys().push(key);
}

void WebPresenter::offerClicks(std::span<const ClickTarget> targets) {
    offeredClicks().assign(targets.begin(), targets.end());
}

void WebPresenter::offerHoles(std::span<const std::vector<Key>> keysOfHoles) {
    offeredHoles().assign(keysOfHoles.begin(), keysOfHoles.end());
}

bool WebPresenter::holeChosen(int hole) {
    const std::vector<std::vector<Key>>& holes = offeredHoles();
    if (hole < 1 || static_cast<std::size_t>(hole) > holes.size()) {
        return false;
    }
    return typedKeys().push(holes[static_cast<std::size_t>(hole - 1)]);
}

bool WebPresenter::holesOffered() {
    return !offeredHoles().empty();
}

int WebPresenter::tapTargetAt(Point at, int canvasWidth, int canvasHeight) {
    const std::vector<ClickTarget>& targets = offeredClicks();
    const auto keys = keysForTap(targets, at, Rect{0, 0, canvasWidth, canvasHeight});
    if (keys.empty()) {
        return -1;
    }
    // Each target types keys of its own: the keys name it.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].keys == keys) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The canvas holds the whole picture at 4:3: no bars. A finger's tap counts beside a target too.
bool WebPresenter::clicked(Point at, int canvasWidth, int canvasHeight) {
    return typedKeys().push(keysForTap(offeredClicks(), at, Rect{0, 0, canvasWidth, canvasHeight}));
}

bool WebPresenter::clickTargetAt(Point at, int canvasWidth, int canvasHeight) {
    return !keysForTap(offeredClicks(), at, Rect{0, 0, canvasWidth, canvasHeight}).empty();
}

std::size_t WebPresenter::longestKeyRun() {
    return longestRunOfKeys();
}

void WebPresenter::waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) {
    if (replaying()) {
        if (typedKeys().feed(keys) > 0) {
            return;
        }
        replayEnded(screen);
    }
    if (const std::size_t moved = typedKeys().feed(keys)) {
        // Keys typed ahead: taken at once, but the page gets its turn now and then.
        keysSinceTurn_ += moved;
        longestRunOfKeys() = std::max(longestRunOfKeys(), keysSinceTurn_);
        if (keysSinceTurn_ >= keysBetweenTurns || Clock::now() - lastTurn_ > longestRun) {
            present(screen);
            page::sleep(0);
            turnGiven();
        }
        return;
    }
    blink_.start(wait == KeyWait::lineInput, Clock::now());
    while (keys.empty()) {
        sleepUntil(screen, blink_.nextChange());
        if (typedKeys().feed(keys) > 0) {
            blink_.keyTyped();
        }
        blink_.tick(Clock::now());
    }
    blink_.stop();
}

void WebPresenter::replayEnded(const Screen& screen) {
    replaying() = false;
    present(screen);
    page::tellState(state_());
    turnGiven();
}

void WebPresenter::pause(std::chrono::microseconds length, const Screen& screen, KeyQueue&) {
    if (replaying()) {
        page::tellPause(length, std::chrono::microseconds{0});
        return;
    }
    const Clock::time_point begun = Clock::now();
    const Clock::time_point end = begun + length;
    while (Clock::now() < end) {
        sleepUntil(screen, end);
    }
    page::tellPause(length,
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun));
}

// Each picture the player saw as one stays in view for a frame of the display, as on the
// monitor: the page draws it at its next display frame and the game goes on from there, so its
// work on the next picture falls within that frame.
void WebPresenter::holdFrame(const Screen& screen) {
    if (replaying()) {
        return;
    }
    present(screen);
    page::holdShownFrame();
    turnGiven();
}

void WebPresenter::inputAwaited(const Screen& screen) {
    if (replaying()) {
        return;
    }
    // With keys typed ahead the game reads on at once, and the page draws nothing before its
    // next turn: the picture is handed over then, whatever it has become.
    if (typedKeys().empty()) {
        present(screen);
    }
    page::tellState(state_());
}

void WebPresenter::sleepUntil(const Screen& screen, std::optional<Clock::time_point> until) {
    present(screen);
    int milliseconds = -1;
    if (until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
        milliseconds = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    page::sleep(milliseconds);
    turnGiven();
}

void WebPresenter::turnGiven() {
    lastTurn_ = Clock::now();
    keysSinceTurn_ = 0;
}

// What the page draws of a new picture: the bands that changed since the one it shows, or,
// when its colours or all of it changed, the picture whole, over the colour of its first pixel.
page::Change WebPresenter::changeShown(const Screen& screen,
                                       const std::array<std::uint32_t, colourIndices>& palette) {
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    PagePicture& shown = pagePicture();
    std::vector<Rect> bands;
    page::Change change;
    if (!shown.indices.empty() && palette == presentedPalette_) {
        bands = changedBands(shown.indices, pixels);
    }
    const Rect whole{0, 0, screenWidth, screenHeight};
    if (shown.indices.empty() || palette != presentedPalette_ ||
        (bands.size() == 1 && bands.front() == whole)) {
        change.plainColour = pixels.front();
        bands = bandsUnlike(pixels, pixels.front());
    }
    for (const Rect& band : bands) {
        change.boxes.insert(change.boxes.end(), {band.x, band.y, band.width, band.height});
    }
    shown.indices = pixels;
    presentedPalette_ = palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t rgb = palette[i];
        shown.colours[i] = 0xFF000000U | ((rgb & 0xFFU) << 16) | (rgb & 0xFF00U) | (rgb >> 16);
    }
    return change;
}

void WebPresenter::present(const Screen& screen) {
    if (presentListener_) {
        presentListener_(screen);
    }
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
    std::optional<page::Change> change;
    if (presentedRevision_ != screen.revision()) {
        change = changeShown(screen, palette);
    }
    page::showFrame(screen, palette, rects,
                    cursor ? palette[static_cast<std::size_t>(cursor->colour)] : 0, change);
    presentedRevision_ = screen.revision();
    presentedCursor_ = cursor;
}

} // namespace zevra

// The page's calls into the game that the presenter answers.
extern "C" {

EMSCRIPTEN_KEEPALIVE int zevraKey(int character, int scanCode) {
    return zevra::WebPresenter::keyTyped(
               zevra::Key{static_cast<char>(character), static_cast<std::uint8_t>(scanCode)})
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE int zevraClick(int x, int y, int canvasWidth, int canvasHeight) {
    return zevra::WebPresenter::clicked(zevra::Point{x, y}, canvasWidth, canvasHeight) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zevraClickTargetAt(int x, int y, int canvasWidth, int canvasHeight) {
    return zevra::WebPresenter::clickTargetAt(zevra::Point{x, y}, canvasWidth, canvasHeight) ? 1
                                                                                             : 0;
}

EMSCRIPTEN_KEEPALIVE int zevraTapTargetAt(int x, int y, int canvasWidth, int canvasHeight) {
    return zevra::WebPresenter::tapTargetAt(zevra::Point{x, y}, canvasWidth, canvasHeight);
}

EMSCRIPTEN_KEEPALIVE int zevraChooseHole(int hole) {
    return zevra::WebPresenter::holeChosen(hole) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zevraHolesOffered() {
    return zevra::WebPresenter::holesOffered() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const int* zevraPictureArea(int canvasWidth, int canvasHeight, int x, int y,
                                                 int width, int height) {
    zevra::PagePicture& picture = zevra::pagePicture();
    if (!picture.fit || picture.fit->width() != canvasWidth ||
        picture.fit->height() != canvasHeight) {
        picture.fit.emplace(std::max(canvasWidth, 0), std::max(canvasHeight, 0));
    }
    const zevra::Rect area = picture.fit->areaOf(zevra::Rect{x, y, width, height});
    picture.area = {area.x, area.y, area.width, area.height};
    return picture.area.data();
}

EMSCRIPTEN_KEEPALIVE int zevraDrawPicture(int x, int y, int width, int height) {
    const zevra::PagePicture& picture = zevra::pagePicture();
    if (!picture.fit || picture.indices.empty() || width <= 0 || height <= 0 ||
        static_cast<std::size_t>(width) > zevra::drawnPixels) {
        return 0;
    }
    const int rows =
        std::min(height, static_cast<int>(zevra::drawnPixels / static_cast<std::size_t>(width)));
    picture.fit->draw(picture.indices, picture.colours, zevra::Rect{x, y, width, rows},
                      zevra::drawnRows().data(), width);
    return rows;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* zevraPicturePixels() {
    return zevra::drawnRows().data();
}

EMSCRIPTEN_KEEPALIVE void zevraReplayKept() {
    zevra::WebPresenter::replayKept();
}

EMSCRIPTEN_KEEPALIVE int zevraLongestKeyRun() {
    return static_cast<int>(zevra::WebPresenter::longestKeyRun());
}

} // extern "C"
