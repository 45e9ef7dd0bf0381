#pragma once
// The presenter of a real display, through SDL2: the screen full-screen or in a window at 4:3,
// keys from the keyboard, waits that sleep until an event or the next timer.

#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"
#include "presenters/type_ahead.hpp"
#include "presenters/typing_cursor.hpp"
#include "presenters/window/window_canvas.hpp"
#include "presenters/window/window_gamepads.hpp"
#include "presenters/window/window_input.hpp"
#include "presenters/window/window_module.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zevra {

class WindowPresenter : public Presenter {
public:
    // Ends the program (status 2) when no display can be opened.
    explicit WindowPresenter(const WindowSettings& settings);

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;
    void holdFrame(const Screen& screen) override;
    void showAside(std::string_view line) override;
    void offerClicks(std::span<const ClickTarget> targets) override;

private:
    using Clock = std::chrono::steady_clock;

    // Handles every event that waits, then sleeps until one comes or the deadline passes.
    // Keys typed go to the game's queue when one is given, else wait their turn.
    void waitForEvents(const Screen& screen, KeyQueue* keys,
                       std::optional<Clock::time_point> until);
    void act(const WindowInput& input, const Screen& screen);
    void present(const Screen& screen);
    bool playingBack() const;
    void playBack(KeyWait wait, KeyQueue& keys);
    void typed(Key key);
    void showPointer();
    void hidePointerInFullScreen();
    void showNotice(const std::string& text);
    void gamepadUsed(const WindowInput& input);
    void showHighlight();
    void repeatHeldDirection();
    std::optional<Clock::time_point> nextTimer() const;

    WindowCanvas canvas_;
    WindowGamepads gamepads_;
    InputTranslation input_;
    WindowSettings settings_;
    std::size_t playedBack_ = 0;
    // The characters the script has typed into the line the game reads now.
    std::size_t playbackLine_ = 0;
    CursorBlink blink_;
    TypeAhead typeAhead_;
    std::vector<ClickTarget> clickTargets_;
    GamepadHighlight highlight_;
    PadRepeat padRepeat_;
    // The hint of the gamepad's buttons shows once a run, from its first press.
    bool gamepadHintShown_ = false;
    std::optional<Clock::time_point> pointerHide_;
    bool firstPictureShown_ = false;
    std::optional<Clock::time_point> noticeUntil_;
};

} // namespace zevra
