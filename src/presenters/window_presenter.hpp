#pragma once
// The presenter of a real display, through SDL2: the screen full-screen or in a window at 4:3,
// keys from the keyboard, waits that sleep until an event or the cursor's blink.

#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/window_module.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace zevra {

class WindowPresenter : public Presenter {
public:
    // Ends the program (status 2) when no display can be opened.
    explicit WindowPresenter(const WindowSettings& settings);
    ~WindowPresenter() override;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;
    void holdFrame(const Screen& screen) override;
    void offerClicks(std::span<const ClickTarget> targets) override;

private:
    using Clock = std::chrono::steady_clock;

    // Handles every event that waits, then sleeps until one comes or the deadline passes.
    // Keys typed go to the game's queue when one is given, else wait their turn.
    void waitForEvents(const Screen& screen, KeyQueue* keys,
                       std::optional<Clock::time_point> until);
    void handle(const SDL_Event& event, const Screen& screen);
    void present(const Screen& screen);
    bool refit(const Screen& screen, const Rect& target);
    void drawCursor(const Screen& screen, const TypingCursor& cursor, const Rect& target);
    bool presentBlink(const Screen& screen, const std::optional<TypingCursor>& cursor,
                      const Rect& target);
    void release();
    void toggleFullScreen();
    bool playingBack() const;
    void typed(Key key);
    void fitToDesktop(bool tell);
    void tellOfSmallerScale(const WindowFit& fit, int usableWidth, int usableHeight) const;
    bool fullScreen() const;
    void click(Point inWindow);
    void showPointer();
    void hidePointerInFullScreen();
    void saveScreenshot(const Screen& screen);
    RgbPicture pictureAsSeen(const Screen& screen);
    void showNotice(const std::string& text);
    void drawNotice(int outputWidth, int outputHeight);
    std::optional<Clock::time_point> nextTimer() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screenTexture_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    // The screen already enlarged to the target, redone only when the screen or window changes.
    SDL_Texture* fitted_ = nullptr;
    Prescale prescale_{0, 0};
    Rect fittedTarget_{};
    std::vector<std::uint32_t> frame_;

    // What the last presented frame showed, so that an idle wait presents nothing.
    std::optional<std::uint64_t> presentedRevision_;
    std::optional<TypingCursor> presentedCursor_;
    bool windowChanged_ = true;
    bool softwareRenderer_ = false;

    WindowSettings settings_;
    std::chrono::microseconds frameTime_{16'667};
    std::size_t playedBack_ = 0;
    CursorBlink blink_;
    TypeAhead typeAhead_;
    std::vector<ClickTarget> clickTargets_;
    std::uint16_t textModifiers_ = 0;
    std::optional<Clock::time_point> pointerHide_;
    std::string notice_;
    std::optional<Clock::time_point> noticeUntil_;
};

} // namespace zevra
