#include "presenters/window/window_gamepads.hpp"

#include <algorithm>

namespace zevra {

void WindowGamepads::start() {
    if (!tried_) {
        tried_ = true;
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
}

WindowGamepads::~WindowGamepads() {
    open_.clear();
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void WindowGamepads::added(int deviceIndex) {
    if (!started_ || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
        return;
    }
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

int WindowGamepads::waitEvent(SDL_Event& event, std::optional<int> timeoutMs) const {
    if (!started_ || SDL_NumJoysticks() <= 0) {
        return timeoutMs ? SDL_WaitEventTimeout(&event, *timeoutMs) : SDL_WaitEvent(&event);
    }
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        if (SDL_PollEvent(&event) != 0) {
            return 1;
        }
        const Uint64 waited = SDL_GetTicks64() - start;
        if (timeoutMs && waited >= static_cast<Uint64>(*timeoutMs)) {
            return 0;
        }
        const Uint64 left = timeoutMs ? static_cast<Uint64>(*timeoutMs) - waited : pollInterval;
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(left, pollInterval)));
    }
}

void WindowGamepads::removed(SDL_JoystickID instance) {
    std::erase_if(open_, [&](const GamepadOwner& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == instance;
    });
}

} // namespace zevra
