#pragma once
// The gamepads the window reads: SDL's game controllers, opened as they come and closed as they
// go, for the presenter's life.

#include "presenters/sdl_owners.hpp"

#include <vector>

namespace zevra {

class WindowGamepads {
public:
    // Without the game controllers (no joystick support), the game is played without them.
    WindowGamepads();
    ~WindowGamepads();
    WindowGamepads(const WindowGamepads&) = delete;
    WindowGamepads& operator=(const WindowGamepads&) = delete;

    // A gamepad came, by its device index; one went, by its instance.
    void added(int deviceIndex);
    void removed(SDL_JoystickID instance);

private:
    using GamepadOwner = std::unique_ptr<SDL_GameController, SdlDestroyer<SDL_GameControllerClose>>;
    bool started_ = false;
    std::vector<GamepadOwner> open_;
};

} // namespace zevra
