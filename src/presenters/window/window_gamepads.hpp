#pragma once
// The gamepads the window reads: SDL's game controllers, opened as they come and closed as they
// go, for the presenter's life.

#include "presenters/window/sdl_owners.hpp"

#include <optional>
#include <vector>

namespace zevra {

class WindowGamepads {
public:
    WindowGamepads() = default;
    // Starts SDL's game controllers, once: gamepads plugged in already are told as they come.
    // Without them (no joystick support), the game is played without them. Left until the
    // first picture shows: SDL looks through the system's input devices as it starts them.
    void start();
    ~WindowGamepads();
    WindowGamepads(const WindowGamepads&) = delete;
    WindowGamepads& operator=(const WindowGamepads&) = delete;

    // A gamepad came, by its device index; one went, by its instance.
    void added(int deviceIndex);
    void removed(SDL_JoystickID instance);

    // SDL's wait for the next event, for up to that many milliseconds (none: for ever); 0
    // when none came. SDL reads a joystick only by looking at it, and with one plugged in its
    // own wait looks every millisecond: this one looks every pollInterval instead, and
    // sleeps on the window system's events as SDL does while no joystick is plugged in.
    static constexpr int pollInterval = 10;
    int waitEvent(SDL_Event& event, std::optional<int> timeoutMs) const;

private:
    using GamepadOwner = std::unique_ptr<SDL_GameController, SdlDestroyer<SDL_GameControllerClose>>;
    bool started_ = false;
    bool tried_ = false;
    std::vector<GamepadOwner> open_;
};

} // namespace zevra
