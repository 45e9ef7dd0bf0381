/*
 * Turns one SDL event at a time into a WindowInput that says what the event asks for and what it
 * does to the pointer. Named keys are looked up in a fixed table, characters come from the text
 * events, and gamepad buttons go through the shared button table. The left stick yields the same
 * moves as the direction buttons. A key press decides whether the text after it counts, and a
 * stick stays pushed until it comes back, so events must be translated in the order SDL delivers
 * them.
 */
#include "presenters/window/window_input.hpp"

#include "platform/font.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace zevra {

namespace {

// The keys SDL names that the game reads as line-input keys or by their scan codes.
struct SdlKey {
    SDL_Keycode code;
    Key key;
};
// F11 and F12 are the window's own (full screen, screenshot), never the game's.
constexpr auto sdlKeys = std::to_array<SdlKey>({
    {SDLK_RETURN, keys::enter},
    {SDLK_KP_ENTER, keys::enter},
    {SDLK_BACKSPACE, keys::backspace},
    {SDLK_ESCAPE, keys::escape},
    {SDLK_TAB, keys::tab},
    {SDLK_UP, keys::up},
    {SDLK_DOWN, keys::down},
    {SDLK_LEFT, keys::left},
    {SDLK_RIGHT, keys::right},
    {SDLK_HOME, keys::home},
    {SDLK_END, keys::end},
    {SDLK_PAGEUP, keys::pageUp},
    {SDLK_PAGEDOWN, keys::pageDown},
    {SDLK_INSERT, keys::insert},
    {SDLK_DELETE, keys::del},
    {SDLK_F1, keys::function(1)},
    {SDLK_F2, keys::function(2)},
    {SDLK_F3, keys::function(3)},
    {SDLK_F4, keys::function(4)},
    {SDLK_F5, keys::function(5)},
    {SDLK_F6, keys::function(6)},
    {SDLK_F7, keys::function(7)},
    {SDLK_F8, keys::function(8)},
    {SDLK_F9, keys::function(9)},
    {SDLK_F10, keys::function(10)},
});

// The pointer stays unchanged unless the caller says otherwise, so gamepad, text and redraw events
// neither show nor hide it.
WindowInput asking(WindowInput::Action action,
                   WindowInput::Pointer pointer = WindowInput::Pointer::unchanged) {
    WindowInput input;
    input.action = action;
    input.pointer = pointer;
    return input;
}

// The direction goes into both pad and towards, as gamepadButton fills them, so a stick's move
// reads like a direction button's.
WindowInput padMove(Direction towards) {
    WindowInput move = asking(WindowInput::Action::padPress);
    move.pad = PadPress{PadPress::Does::move, towards, {}};
    move.towards = towards;
    return move;
}

WindowInput padLetGo(Direction towards) {
    WindowInput letGo = asking(WindowInput::Action::padLetGo);
    letGo.towards = towards;
    return letGo;
}

// The table holds SDL's names for the buttons, so each row's name is turned into a button at each
// lookup. The first matching row wins; null means the table has none.
const GamepadButton* buttonRow(SDL_GameControllerButton button) {
    const auto found =
        std::find_if(gamepadButtons.begin(), gamepadButtons.end(), [button](const auto& row) {
            return SDL_GameControllerGetButtonFromString(std::string(row.sdlName).c_str()) ==
                   button;
        });
    return found != gamepadButtons.end() ? &*found : nullptr;
}

} // namespace

WindowInput gamepadButton(SDL_GameControllerButton button) {
    const GamepadButton* row = buttonRow(button);
    if (row == nullptr) {
        return {};
    }
    WindowInput press = asking(WindowInput::Action::padPress);
    press.pad = row->press;
    press.towards = row->press.towards;
    return press;
}

bool pointerShown(bool fullScreen, bool mouseMoving) {
    return !fullScreen || mouseMoving;
}

std::optional<Key> gameKeyFor(SDL_Keycode code) {
    const auto found = std::find_if(sdlKeys.begin(), sdlKeys.end(),
                                    [code](const SdlKey& k) { return k.code == code; });
    return found != sdlKeys.end() ? std::optional<Key>(found->key) : std::nullopt;
}

WindowInput InputTranslation::translate(const SDL_Event& event) {
    using Action = WindowInput::Action;
    switch (event.type) {
    case SDL_QUIT:
        return asking(Action::quit);
    case SDL_WINDOWEVENT:
    // SDL sends these two when what was drawn into render targets, or the textures themselves, may
    // be lost: the picture has to be drawn again though the window is the same.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        return asking(Action::redraw);
    case SDL_TEXTINPUT:
        return textTyped(event.text);
    case SDL_KEYDOWN:
        return keyPressed(event.key);
    case SDL_MOUSEMOTION:
        return asking(Action::nothing, WindowInput::Pointer::moved);
    case SDL_MOUSEBUTTONDOWN: {
        // The other buttons click nothing, but they still count as use of the mouse and show the
        // pointer.
        if (event.button.button != SDL_BUTTON_LEFT) {
            return asking(Action::nothing, WindowInput::Pointer::moved);
        }
        WindowInput click = asking(Action::click, WindowInput::Pointer::moved);
        click.at = Point{event.button.x, event.button.y};
        click.byFinger = event.button.which == SDL_TOUCH_MOUSEID;
        return click;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        return gamepadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
    case SDL_CONTROLLERBUTTONUP: {
        const GamepadButton* row =
            buttonRow(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        // Only directions are held; a button that does anything else has acted at its press, and
        // its release asks for nothing.
        if (row == nullptr || row->press.does != PadPress::Does::move) {
            return {};
        }
        return padLetGo(row->press.towards);
    }
    case SDL_CONTROLLERAXISMOTION:
        return stickMoved(event.caxis);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: {
        WindowInput device =
            asking(event.type == SDL_CONTROLLERDEVICEADDED ? Action::padAdded : Action::padRemoved);
        device.device = event.cdevice.which;
        return device;
    }
    default:
        return {};
    }
}

// Each axis keeps its own push, so a diagonal can give two moves. For example, X at 17000 presses
// right, 12000 then gives nothing, and 7000 lets right go.
WindowInput InputTranslation::stickMoved(const SDL_ControllerAxisEvent& motion) {
    const bool across = motion.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!across && motion.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return {};
    }
    std::optional<Direction>& pushed = across ? stickPushedX_ : stickPushedY_;
    const int value = motion.value;
    if (pushed) {
        // A new push on this axis, even the opposite way, is taken only after the old one is let
        // go here. Exactly 8000 still holds.
        if (value > -stickRelease && value < stickRelease) {
            const Direction was = *pushed;
            pushed.reset();
            return padLetGo(was);
        }
        return {};
    }
    if (value > -stickPush && value < stickPush) {
        return {};
    }
    if (across) {
        pushed = value < 0 ? Direction::left : Direction::right;
    } else {
        // SDL's vertical axis grows downwards, so a negative value is up.
        pushed = value < 0 ? Direction::up : Direction::down;
    }
    return padMove(*pushed);
}

WindowInput InputTranslation::keyPressed(const SDL_KeyboardEvent& press) {
    using Action = WindowInput::Action;
    const SDL_Keysym& keysym = press.keysym;
    // The text of this key, if it has one, comes next.
    const bool shortcut =
        (keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 && (keysym.mod & KMOD_MODE) == 0;
    // Set before the returns below, so that a press taken as a window command also settles what
    // happens to its text.
    textOfLastPress_ = shortcut ? TextOfLastPress::shortcut : TextOfLastPress::typed;
    const WindowInput::Pointer keyboard = WindowInput::Pointer::keyboardUsed;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
    // A held key repeats; the window's commands happen once a press.
    if (keysym.sym == SDLK_F11 || (alt && enter)) {
        // A repeat returns here too, as nothing: falling through, a held Alt+Enter would reach the
        // game as enter.
        return asking(press.repeat == 0 ? Action::toggleFullScreen : Action::nothing, keyboard);
    }
    if (keysym.sym == SDLK_F12) {
        return asking(press.repeat == 0 ? Action::screenshot : Action::nothing, keyboard);
    }
    // A key outside the table gives a type action without keys; its character, if any, comes
    // through textTyped. So a letter is not typed twice.
    WindowInput typed = asking(Action::type, keyboard);
    if (const auto key = gameKeyFor(keysym.sym)) {
        typed.keys.push_back(*key);
    }
    return typed;
}

WindowInput InputTranslation::textTyped(const SDL_TextInputEvent& text) const {
    WindowInput typed = asking(WindowInput::Action::type);
    if (textOfLastPress_ == TextOfLastPress::shortcut) {
        return typed;
    }
    // Only printable ASCII is a key of this keyboard; other characters are not typed.
    for (const char* c = text.text; *c != '\0'; ++c) {
        // The text is UTF-8, read byte by byte. The bytes of a character beyond ASCII all have the
        // high bit set, so none passes for a key: "aé" is three bytes and types only a.
        if (isPrintable(*c)) {
            typed.keys.push_back(Key::typed(*c));
        }
    }
    return typed;
}

} // namespace zevra
