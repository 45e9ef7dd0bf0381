#include "presenters/window/window_presenter.hpp"

#include "platform/program_exit.hpp"
#include "presenters/stop_signals.hpp"
#include "presenters/window/screenshot.hpp"

#include <SDL.h>
#include <algorithm>

namespace zevra {

namespace {

constexpr auto noticeShownFor = std::chrono::seconds(2);
constexpr auto pointerShownFor = std::chrono::seconds(2);
constexpr const char* playbackStoppedNotice = "Playback stopped: your keys from here";
constexpr const char* playbackEndedNotice = "Playback ended: your keys from here";
constexpr const char* floodNotice = "Too many keys at once: the last ones were not typed";

// The close request, or SIGINT and SIGTERM, which SDL turns into a quit event that wakes the
// wait: the status tells which.
[[noreturn]] void quit() {
    const int signal = stopSignal();
    throw ProgramExit(signal != 0 ? 128 + signal : exitStatus::success, "");
}

} // namespace

WindowPresenter::WindowPresenter(const WindowSettings& settings)
    : canvas_(settings), settings_(settings) {
    // The window is up: from here its wait answers a stop signal, with SDL's quit event.
    answerStopSignals(StopAnswer::soon);
}

void WindowPresenter::waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) {
    // Keys typed ahead go to the game before anything is shown or waited for.
    if (typeAhead_.feed(keys)) {
        return;
    }
    blink_.start(wait == KeyWait::lineInput, Clock::now());
    // A key script played back types its next key a while after the game begins to wait,
    // counted from when the picture it waits on is shown.
    std::optional<Clock::time_point> playbackDue;
    if (playingBack()) {
        if (playedBack_ == 0) {
            showNotice("Playing back " + settings_.playbackName + ": any key takes over");
        }
        present(screen);
        playbackDue = Clock::now() + std::chrono::milliseconds(settings_.keyDelayMs);
    }
    while (keys.empty()) {
        waitForEvents(screen, &keys, playbackDue);
        if (playbackDue && Clock::now() >= *playbackDue) {
            playbackDue.reset();
            // Unless the player took over meanwhile.
            if (playingBack()) {
                playBack(wait, keys);
            }
        }
    }
    blink_.stop();
}

bool WindowPresenter::playingBack() const {
    return playedBack_ < settings_.playback.size();
}

// The script's next key, and how far into a line it has typed.
void WindowPresenter::playBack(KeyWait wait, KeyQueue& keys) {
    const Key key = settings_.playback[playedBack_++];
    if (wait != KeyWait::lineInput || key == keys::enter || key == keys::escape) {
        playbackLine_ = 0;
    } else if (key == keys::backspace) {
        playbackLine_ -= std::min<std::size_t>(playbackLine_, 1);
    } else if (key.character >= ' ') {
        ++playbackLine_;
    }
    typeAhead_.push(key);
    typeAhead_.feed(keys);
    if (!playingBack()) {
        showNotice(playbackEndedNotice);
    }
}

// A key from the keyboard or a click. The first during a playback takes the game over: the
// rest of the script is not played, and this key and the player's after it are typed, on a
// fresh line (Esc first) when the script had typed part of one.
void WindowPresenter::typed(Key key) {
    if (playingBack()) {
        playedBack_ = settings_.playback.size();
        showNotice(playbackStoppedNotice);
        if (playbackLine_ > 0 && key != keys::escape) {
            typeAhead_.push(keys::escape);
        }
        playbackLine_ = 0;
    }
    // Beyond the type-ahead's bound is a flood, not a person typing: said, never dropped unseen.
    if (!typeAhead_.push(key)) {
        showNotice(floodNotice);
    }
}

void WindowPresenter::pause(std::chrono::microseconds length, const Screen& screen,
                            KeyQueue& keys) {
    const Clock::time_point end = Clock::now() + length;
    while (Clock::now() < end) {
        waitForEvents(screen, &keys, end);
    }
}

void WindowPresenter::inputAwaited(const Screen& screen) {
    present(screen);
}

// Each picture the player saw as one (start-up's captures and blanks, a redraw's moment
// without pegs) stays in view for a display frame, as it did on the monitor; keys typed
// meanwhile wait.
void WindowPresenter::holdFrame(const Screen& screen) {
    const Clock::time_point shownUntil = Clock::now() + canvas_.frameTime();
    while (Clock::now() < shownUntil) {
        waitForEvents(screen, nullptr, shownUntil);
    }
}

// The line beside the screen goes into the title bar, where it never covers the picture.
void WindowPresenter::showAside(std::string_view line) {
    canvas_.setTitleLine(line);
}

void WindowPresenter::offerClicks(std::span<const ClickTarget> targets) {
    clickTargets_.assign(targets.begin(), targets.end());
}

void WindowPresenter::present(const Screen& screen) {
    showHighlight();
    canvas_.present(screen, blink_.shown(screen));
    if (!firstPictureShown_) {
        firstPictureShown_ = true;
        canvas_.afterFirstPicture();
        gamepads_.start();
    }
}

// The highlight follows the places as they show now: the window may have changed its size, the
// game its targets, the keypad its place.
void WindowPresenter::showHighlight() {
    const std::vector<FocusItem> items =
        highlight_.shown() ? canvas_.focusItems(clickTargets_) : std::vector<FocusItem>{};
    if (items.empty()) {
        canvas_.setHighlight(std::nullopt);
        return;
    }
    canvas_.setHighlight(items[highlight_.settle(items)].place);
}

// A press shows the keypad and the highlight; but for the first, it moves the highlight, or
// types what it stands on, or the button's own key. Each is the player's presence, as a key
// is to the window system: the screen saver waits.
void WindowPresenter::gamepadUsed(const WindowInput& input) {
    canvas_.keepScreenAwake();
    if (input.action == WindowInput::Action::padLetGo) {
        padRepeat_.letGo(input.towards);
        return;
    }
    canvas_.showKeypad(true);
    if (!gamepadHintShown_) {
        gamepadHintShown_ = true;
        canvas_.showGamepadHint(true);
    }
    const bool first = !highlight_.shown();
    const std::vector<Key> keys = highlight_.pressed(input.pad, canvas_.focusItems(clickTargets_));
    if (input.pad.does == PadPress::Does::move && !first) {
        padRepeat_.held(input.pad.towards, Clock::now());
    }
    if (!keys.empty()) {
        canvas_.showGamepadHint(false);
    }
    for (const Key key : keys) {
        typed(key);
    }
}

// A direction held moves on.
void WindowPresenter::repeatHeldDirection() {
    if (const auto towards = padRepeat_.due(Clock::now())) {
        highlight_.pressed(PadPress{PadPress::Does::move, *towards, {}},
                           canvas_.focusItems(clickTargets_));
        canvas_.keepScreenAwake();
    }
}

std::optional<WindowPresenter::Clock::time_point> WindowPresenter::nextTimer() const {
    std::optional<Clock::time_point> next = blink_.nextChange();
    for (const auto& timer : {noticeUntil_, pointerHide_, padRepeat_.nextMove()}) {
        if (timer && (!next || *timer < *next)) {
            next = timer;
        }
    }
    return next;
}

void WindowPresenter::waitForEvents(const Screen& screen, KeyQueue* keys,
                                    std::optional<Clock::time_point> until) {
    present(screen);
    std::optional<Clock::time_point> wake = nextTimer();
    if (until && (!wake || *until < *wake)) {
        wake = until;
    }
    SDL_Event event;
    int got = 0;
    if (wake) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
        got = gamepads_.waitEvent(event, static_cast<int>(std::max<long>(left.count(), 0)));
    } else {
        got = gamepads_.waitEvent(event, std::nullopt);
    }
    if (got != 0) {
        act(input_.translate(event), screen);
        while (SDL_PollEvent(&event) != 0) {
            act(input_.translate(event), screen);
        }
    }
    if (keys != nullptr && typeAhead_.feed(*keys)) {
        blink_.keyTyped();
    }
    const Clock::time_point now = Clock::now();
    blink_.tick(now);
    if (noticeUntil_ && now >= *noticeUntil_) {
        noticeUntil_.reset();
        canvas_.hideNotice();
    }
    if (pointerHide_ && now >= *pointerHide_) {
        hidePointerInFullScreen();
    }
    repeatHeldDirection();
}

void WindowPresenter::act(const WindowInput& input, const Screen& screen) {
    switch (input.pointer) {
    case WindowInput::Pointer::moved:
        showPointer();
        break;
    case WindowInput::Pointer::keyboardUsed:
        hidePointerInFullScreen();
        break;
    case WindowInput::Pointer::unchanged:
        break;
    }
    switch (input.action) {
    case WindowInput::Action::quit:
        quit();
    case WindowInput::Action::redraw:
        canvas_.changed();
        break;
    case WindowInput::Action::type:
        // A key from the keyboard: the keypad and the highlight are not needed.
        if (!input.keys.empty()) {
            canvas_.showKeypad(false);
            canvas_.showGamepadHint(false);
            highlight_.hide();
            padRepeat_.letGoAll();
        }
        for (const Key key : input.keys) {
            typed(key);
        }
        break;
    case WindowInput::Action::click: {
        const std::vector<Key> keys =
            canvas_.keysForClickAt(clickTargets_, input.at, input.byFinger);
        // A click that types nothing is a player looking for something to click: the keypad.
        if (keys.empty()) {
            canvas_.showKeypad(true);
        }
        for (const Key key : keys) {
            typed(key);
        }
        break;
    }
    case WindowInput::Action::padPress:
    case WindowInput::Action::padLetGo:
        gamepadUsed(input);
        break;
    case WindowInput::Action::padAdded:
        gamepads_.added(input.device);
        break;
    case WindowInput::Action::padRemoved:
        gamepads_.removed(input.device);
        padRepeat_.letGoAll();
        break;
    case WindowInput::Action::toggleFullScreen:
        canvas_.toggleFullScreen();
        pointerHide_.reset();
        break;
    case WindowInput::Action::screenshot:
        // A stop signal is answered before the next shot of a burst, not after the last: its
        // quit event waits behind every F12 already queued.
        if (stopSignal() != 0) {
            quit();
        }
        // F12: into the pictures folder, never over a file; a notice says how it went.
        showNotice(saveScreenshot(settings_.screenshotDirectory,
                                  [&] { return canvas_.pictureAsSeen(screen); }));
        break;
    case WindowInput::Action::nothing:
        break;
    }
}

// In full screen the pointer shows only while the mouse moves, and not over typing.
void WindowPresenter::showPointer() {
    canvas_.setPointerByMode(true);
    pointerHide_ =
        canvas_.fullScreen() ? std::optional(Clock::now() + pointerShownFor) : std::nullopt;
}

void WindowPresenter::hidePointerInFullScreen() {
    pointerHide_.reset();
    canvas_.setPointerByMode(false);
}

void WindowPresenter::showNotice(const std::string& text) {
    canvas_.showNotice(text);
    noticeUntil_ = Clock::now() + noticeShownFor;
}

} // namespace zevra
