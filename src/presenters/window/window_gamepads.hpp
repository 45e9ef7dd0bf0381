#pragma once
// The gamepads the window reads: SDL's game controllers, opened as they come and closed as they
// go, for the presenter's life, and the wait that reads them.

#include "presenters/window/sdl_owners.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace zevra {

class GamepadWatch;

class WindowGamepads {
public:
    WindowGamepads();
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
    // own wait looks every millisecond. On Linux the gamepads' device files are watched
    // instead, by a thread that sleeps in poll() and wakes this wait when one has something
    // to read (or /dev/input changes), so that an idle gamepad costs nothing; the gamepads are
    // read at each wake. Elsewhere the wait looks every pollInterval.
    static constexpr int pollInterval = 10;
    int waitEvent(SDL_Event& event, std::optional<int> timeoutMs);

private:
    using GamepadOwner = std::unique_ptr<SDL_GameController, SdlDestroyer<SDL_GameControllerClose>>;
    void watchOpen();

    bool started_ = false;
    bool tried_ = false;
    std::vector<GamepadOwner> open_;
    std::unique_ptr<GamepadWatch> watch_;
};

} // namespace zevra
