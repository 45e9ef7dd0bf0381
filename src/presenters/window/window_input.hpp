#pragma once
// What the window's events mean to the game: SDL events in, keys, clicks and the window's own
// commands out. Needs no window: the rules are tested with events made by hand.

#include "platform/keys.hpp"
#include "platform/screen.hpp"
#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/gamepad_focus.hpp"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <optional>
#include <vector>

namespace zevra {

// What one event asks for.
struct WindowInput {
    enum class Action {
        nothing,
        type,             // keys holds what was typed (perhaps nothing)
        click,            // at is the window point clicked
        toggleFullScreen, // F11 or Alt+Enter
        screenshot,       // F12
        quit,             // the close request, or a stop signal through SDL
        redraw,           // the window or the renderer changed
        padPress,         // a gamepad's button or stick: pad says what it does
        padLetGo,         // a gamepad's direction let go: towards says which
        padAdded,         // a gamepad came: device is its index, to open it by
        padRemoved,       // a gamepad went: device is its instance, to close it by
    };
    // The pointer shows while the mouse moves and hides while the keyboard types.
    enum class Pointer { unchanged, moved, keyboardUsed };

    Action action = Action::nothing;
    std::vector<Key> keys;
    Point at;
    Pointer pointer = Pointer::unchanged;
    // A click made by a finger on a touch screen, which SDL passes on as the mouse's.
    bool byFinger = false;
    PadPress pad;
    Direction towards = Direction::up;
    int device = 0;
};

// Whether the pointer shows: in a window always; in full screen only while the mouse moves,
// so that it never stands over the picture while the player types.
bool pointerShown(bool fullScreen, bool mouseMoving);

// The game's key for an SDL key without a character of its own, if the game has one. F11 and
// F12 belong to the window.
std::optional<Key> gameKeyFor(SDL_Keycode code);

// Turns events into what they ask for. A key press and the text it types come as two events;
// what the press's modifiers say of that text is the state kept between them.
class InputTranslation {
public:
    WindowInput translate(const SDL_Event& event);

private:
    // A stick pushed past the threshold moves the highlight, as the direction pad's button
    // held does, until it comes back within the release: a stick's wobble is no second push.
    static constexpr int stickPush = 16000;
    static constexpr int stickRelease = 8000;

    // A character typed with Ctrl, Alt or Super held is one of the desktop's shortcuts, not a
    // key of the game; AltGr (a layout's third level) still types.
    enum class TextOfLastPress { typed, shortcut };

    WindowInput keyPressed(const SDL_KeyboardEvent& press);
    WindowInput textTyped(const SDL_TextInputEvent& text) const;
    WindowInput stickMoved(const SDL_ControllerAxisEvent& motion);

    TextOfLastPress textOfLastPress_ = TextOfLastPress::typed;
    std::optional<Direction> stickPushedX_;
    std::optional<Direction> stickPushedY_;
};

// What a gamepad's button asks for, by the button table: a move of the highlight, a choice, or
// a key; nothing for a button the table leaves out.
WindowInput gamepadButton(SDL_GameControllerButton button);

} // namespace zevra
