#pragma once
// The presenter of a web page (an emscripten build): the screen goes to a canvas, keys come
// from the page, and every wait sleeps in the browser's event loop until the page wakes it (a
// key, a tap) or a timer ends (the cursor's blink, a pause); nothing polls.

#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace zevra {

class WebPresenter : public Presenter {
public:
    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;

    void offerClicks(std::span<const ClickTarget> targets) override;
    void holdFrame(const Screen& screen) override;

    // Called from the page for every key typed: a character, or 0 and a scan code.
    static void keyTyped(Key key);
    // Called from the page for a click or a tap at a point of a canvas of that size.
    static void clicked(Point at, int canvasWidth, int canvasHeight);

private:
    using Clock = std::chrono::steady_clock;
    // Shows the screen and sleeps until the page has news or the time (if any) is up.
    void sleepUntil(const Screen& screen, std::optional<Clock::time_point> until);
    void present(const Screen& screen);

    std::optional<std::uint64_t> presentedRevision_;
    std::optional<TypingCursor> presentedCursor_;
    CursorBlink blink_;
    Clock::time_point lastYield_ = Clock::now();
};

} // namespace zevra
