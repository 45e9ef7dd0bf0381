#pragma once
// The presenter of a web page (an emscripten build): the screen goes to a canvas, keys come
// from the page, and every wait sleeps in the browser's event loop until the page wakes it (a
// key, a tap) or a timer ends (the cursor's blink, a pause); nothing polls. Every call to and
// from the page goes through the bridge (presenters/web/web_bridge.hpp).

#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"
#include "presenters/type_ahead.hpp"
#include "presenters/web/web_bridge.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zevra {

class WebPresenter : public Presenter {
public:
    // However many keys wait, the game gives the page its turn after at most this many, or
    // sooner when it has run for longestRun, so that the page keeps answering and drawing
    // during a burst of keys typed ahead.
    static constexpr std::size_t keysBetweenTurns = 256;
    static constexpr auto longestRun = std::chrono::milliseconds(30);

    // Where the game stands, asked each time it begins to wait for input.
    explicit WebPresenter(std::function<page::State()> state) : state_(std::move(state)) {}

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;

    void offerClicks(std::span<const ClickTarget> targets) override;
    void offerHoles(std::span<const std::vector<Key>> keysOfHoles) override;
    void holdFrame(const Screen& screen) override;

    // From the page: a key typed; false when refused (too many wait already).
    static bool keyTyped(Key key);
    // From the page: a click or a tap at a point of a canvas of that size; false when refused.
    static bool clicked(Point at, int canvasWidth, int canvasHeight);
    // Whether a click there would type anything now.
    static bool clickTargetAt(Point at, int canvasWidth, int canvasHeight);
    // Which of the targets offered now a tap there reaches (none: -1), so that a finger that
    // lifts on another one than it went down on chooses nothing.
    static int tapTargetAt(Point at, int canvasWidth, int canvasHeight);
    // From the page's pad: the hole chosen, typed as the game offered it; false when refused
    // (too many keys wait) or when the game asks for no hole.
    static bool holeChosen(int hole);
    // Whether the game asks for a hole now.
    static bool holesOffered();
    // The most keys taken between two turns given to the page.
    static std::size_t longestKeyRun();
    // From the page: the keys waiting now replay a kept game; until they run out, pauses and
    // held frames take no time, nothing is shown and the page is told no state.
    static void replayKept();

    // Called with the screen each time it may be shown anew, so that what it says in words
    // follows the picture (none: nobody).
    void onPresent(std::function<void(const Screen&)> listener) {
        presentListener_ = std::move(listener);
    }

private:
    using Clock = std::chrono::steady_clock;
    // Shows the screen and sleeps until the page has news or the time (if any) is up.
    void sleepUntil(const Screen& screen, std::optional<Clock::time_point> until);
    void present(const Screen& screen);
    page::Change changeShown(const Screen& screen,
                             const std::array<std::uint32_t, colourIndices>& palette);
    void turnGiven();
    // The kept game's keys have run out at this wait: the player takes over.
    void replayEnded(const Screen& screen);

    std::function<page::State()> state_;
    std::function<void(const Screen&)> presentListener_;
    std::optional<std::uint64_t> presentedRevision_;
    // The colours of the picture the page was last given (its pixels are the page's picture's,
    // which the page draws from).
    std::array<std::uint32_t, colourIndices> presentedPalette_{};
    std::optional<TypingCursor> presentedCursor_;
    CursorBlink blink_;
    Clock::time_point lastTurn_ = Clock::now();
    std::size_t keysSinceTurn_ = 0;
};

} // namespace zevra
