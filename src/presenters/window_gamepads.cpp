/*
 * Keeps one open handle per connected game controller, matched by SDL's instance number, and
 * closes it when its entry leaves the list.
 */
#include "presenters/window_gamepads.hpp"

#include <algorithm>

namespace zevra {

WindowGamepads::WindowGamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

WindowGamepads::~WindowGamepads() {
    // Closed here because members outlive this body, and the handles must go before the subsystem
    // does.
    open_.clear();
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void WindowGamepads::added(int deviceIndex) {
    if (!started_ || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
        return;
    }
    // Device indexes shift as devices come and go; the instance number stays, so a pad announced
    // twice is held once.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const bool known = std::any_of(open_.begin(), open_.end(), [&](const GamepadOwner& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == instance;
    });
    if (!known) {
        if (GamepadOwner pad{SDL_GameControllerOpen(deviceIndex)}) {
            open_.push_back(std::move(pad));
        }
    }
}

void WindowGamepads::removed(SDL_JoystickID instance) {
    // An instance never opened matches nothing, and the list stays as it was.
    std::erase_if(open_, [&](const GamepadOwner& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == instance;
    });
}

} // namespace zevra
