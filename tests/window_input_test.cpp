// The window's input rules, fed SDL events made by hand: which keys a press or a text types,
// which modifiers make a character a shortcut, and the window's own commands.
#include "presenters/key_script.hpp"
#include "presenters/window/window_input.hpp"
#include "presenters/window/window_x11.hpp"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>

namespace zevra {

// What an event asked for, by name, in a failing check.
void PrintTo(WindowInput::Action action, std::ostream* out) {
    // The enumerator's value is the index, so the names have to stand in the enum's order:
    // padLetGo has the value 8 and takes the ninth name.
    constexpr auto names = std::to_array<std::string_view>(
        {"nothing", "type", "click", "toggleFullScreen", "screenshot", "quit", "redraw", "padPress",
         "padLetGo", "padAdded", "padRemoved"});
    // This counts the names against the last enumerator: padRemoved is 10, so there must be 11. It
    // holds only while padRemoved stays last, and it can't tell when two names have changed
    // places.
    static_assert(names.size() == static_cast<std::size_t>(WindowInput::Action::padRemoved) + 1);
    *out << names.at(static_cast<std::size_t>(action));
}

// GoogleTest finds this overload through the namespace of its argument. It has to stay in zevra
// itself: the lookup doesn't reach into the unnamed namespace below, and a failing check would
// then print something less readable.
void PrintTo(const WindowInput& input, std::ostream* out) {
    PrintTo(input.action, out);
    *out << " keys \"";
    for (const Key key : input.keys) {
        PrintTo(key, out);
    }
    *out << "\" at ";
    PrintTo(input.at, out);
    *out << (input.byFinger ? " by finger" : "") << " towards ";
    PrintTo(input.towards, out);
    *out << " device " << input.device;
}

namespace {

// The modifiers and the repeat count travel inside the event, so a test sets them without a real
// keyboard's state. A repeat other than 0 stands for a key held down. The scancode stays zero;
// only the key symbol is filled in.
SDL_Event keyDown(SDL_Keycode code, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text goes through "%s" because some rows type a "%" themselves, which would otherwise be
    // read as a format. The copy is cut to the event's fixed array and always ends in a zero byte.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

// The mouse's id, button.which, stays 0, which is an ordinary mouse. A test that wants a touch
// sets that field afterwards.
SDL_Event mouseButton(Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Everything but the type stays zero. For SDL_WINDOWEVENT that means no particular kind of window
// event, so its row shows that a redraw is asked for even then.
SDL_Event ofType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The keys as a key script writes them: "{Backspace}", "\n", "5".
std::string typedText(const WindowInput& input) {
    std::string text;
    for (const Key key : input.keys) {
        // In this spelling Enter is a line break, though PrintTo shows it as "{Enter}". A typed
        // "{" comes back as "{{", since a single brace opens a key's name.
        text += keyScriptText(key);
    }
    return text;
}

using Action = WindowInput::Action;

// A failing check names what an event asked for, not its bytes.
TEST(WindowInput, AFailingCheckShowsWhatTheEventAskedFor) {
    WindowInput input;
    input.action = Action::type;
    input.keys = {Key::typed('4'), keys::enter};
    input.at = Point{10, 20};
    // The direction, the device and the missing "by finger" come from the defaults of WindowInput,
    // as the test sets only the action, the keys and the place.
    EXPECT_EQ(::testing::PrintToString(input),
              "type keys \"4{Enter}\" at (10, 20) towards up device 0");
    EXPECT_EQ(::testing::PrintToString(Action::padLetGo), "padLetGo");
}

// Of X's errors only the late wake-up's is forgiven: an event sent to a window gone. A window
// gone for any other request, or another error on a sent event, ends the program as before.
TEST(WindowX11, ForgivesOnlyALateWakeup) {
    const struct {
        int error;
        int request;
        bool forgiven;
    } cases[] = {
        {3, 25, true},  // BadWindow, SendEvent
        {3, 12, false}, // BadWindow, ConfigureWindow
        {3, 72, false}, // BadWindow, PutImage
        {9, 25, false}, // BadDrawable, SendEvent
        {8, 25, false}, // BadMatch, SendEvent
        {25, 3, false}, // the codes the other way round
    };
    // Both codes have to match. Two rows have the right error with another request, two the right
    // request with another error, so neither number is enough alone. The swapped row would be
    // forgiven if the arguments were compared in the wrong order.
    for (const auto& c : cases) {
        EXPECT_EQ(x11::isLateWakeup(c.error, c.request), c.forgiven)
            << c.error << ", " << c.request;
    }
}

// Every key a key script can name, pressed in the window as SDL names it: the game's key, or
// the window's own command for the two keys the window keeps.
TEST(WindowInput, EveryNamedKeyTypesItsGameKeyOrIsTheWindowsOwn) {
    // Where SDL's name for the key is not the key script's.
    const std::map<std::string_view, const char*> sdlNames = {
        {"Enter", "Return"},  {"Esc", "Escape"}, {"PgUp", "PageUp"},
        {"PgDn", "PageDown"}, {"Ins", "Insert"}, {"Del", "Delete"},
    };
    // A named key missing from this map is expected to type its game key. If the window takes over
    // another named key, it needs an entry here.
    const std::map<std::string_view, Action> windowsOwn = {
        {"F11", Action::toggleFullScreen},
        {"F12", Action::screenshot},
    };
    for (const NamedKey& named : namedKeys) {
        const auto alias = sdlNames.find(named.name);
        // A key without an alias is looked up under its own name. "PgUp" becomes "PageUp" before
        // SDL is asked, while "Backspace" goes through as it is. SDL needs a zero-terminated
        // string, hence the std::string.
        const std::string sdlName =
            alias != sdlNames.end() ? alias->second : std::string(named.name);
        const SDL_Keycode code = SDL_GetKeyFromName(sdlName.c_str());
        // An unknown name ends the whole test here, since pressing SDLK_UNKNOWN would say nothing
        // about the named key.
        ASSERT_NE(code, SDLK_UNKNOWN)
            << "SDL has no key " << sdlName << " for {" << named.name << "}";
        // Each key gets a fresh translation, so nothing remembered from the key before can change
        // the result.
        InputTranslation translation;
        const WindowInput input = translation.translate(keyDown(code));
        if (const auto own = windowsOwn.find(named.name); own != windowsOwn.end()) {
            EXPECT_EQ(input.action, own->second) << named.name;
            EXPECT_TRUE(input.keys.empty()) << named.name;
            // The window's keys skip the checks below, the repeat among them: held F11 and F12 do
            // nothing, which TheWindowsOwnKeys checks.
            continue;
        }
        EXPECT_EQ(input.action, Action::type) << named.name;
        EXPECT_EQ(input.keys, std::vector<Key>{named.key}) << named.name;
        EXPECT_EQ(input.pointer, WindowInput::Pointer::keyboardUsed) << named.name;
        // A held key repeats as the game's key.
        EXPECT_EQ(translation.translate(keyDown(code, KMOD_NONE, 1)).keys,
                  std::vector<Key>{named.key})
            << named.name;
    }
}

TEST(WindowInput, KeysWithoutANameTypeNothingOrTheirText) {
    struct Row {
        SDL_Keycode code;
        const char* types;
    };
    const Row table[] = {
        {SDLK_KP_ENTER, "\n"},
        // Keys with a character type it through the text that follows; others type nothing.
        {SDLK_5, ""},
        {SDLK_a, ""},
        {SDLK_LSHIFT, ""},
        {SDLK_RALT, ""},
        {SDLK_CAPSLOCK, ""},
        {SDLK_F13, ""},
        {SDLK_KP_5, ""},
        {SDLK_PRINTSCREEN, ""},
    };
    for (const Row& row : table) {
        InputTranslation translation;
        const WindowInput input = translation.translate(keyDown(row.code));
        // The action is type even when no key comes out, so whoever handles it must accept an
        // empty list of keys. If the press of 5 gave a key as well as its text, one press would
        // type 5 twice.
        EXPECT_EQ(input.action, Action::type) << SDL_GetKeyName(row.code);
        EXPECT_EQ(typedText(input), row.types) << SDL_GetKeyName(row.code);
        EXPECT_EQ(input.pointer, WindowInput::Pointer::keyboardUsed) << SDL_GetKeyName(row.code);
        EXPECT_EQ(typedText(translation.translate(keyDown(row.code, KMOD_NONE, 1))), row.types)
            << SDL_GetKeyName(row.code);
    }
}

TEST(WindowInput, TextAfterAPressTypesUnlessCtrlAltOrSuperWasHeld) {
    struct Row {
        const char* what;
        // KMOD_MODE outweighs Ctrl and Alt. Right Alt alone drops "q", but right Alt with
        // KMOD_MODE lets "{" through; without that rule a layout that reaches "{" or "@" by AltGr
        // could not type it.
        Uint16 modifiers;
        // The text is UTF-8, and bytes beyond ASCII are dropped one character at a time without
        // losing their neighbours: "a", the three bytes of the euro sign and "b" leave "ab". That
        // literal is split in two because a "b" straight after \xac would be read as another hex
        // digit.
        const char* text;
        // This is the key script's spelling, so one typed "{" is expected as "{{".
        const char* types;
    };
    const Row table[] = {
        {"no modifier", KMOD_NONE, "5", "5"},
        {"Shift", KMOD_LSHIFT, "%", "%"},
        {"Caps Lock and Num Lock", KMOD_CAPS | KMOD_NUM, "Y", "Y"},
        {"left Ctrl", KMOD_LCTRL, "5", ""},
        {"right Ctrl", KMOD_RCTRL, "q", ""},
        {"left Alt", KMOD_LALT, "5", ""},
        {"right Alt", KMOD_RALT, "q", ""},
        {"Super", KMOD_LGUI, "5", ""},
        {"Ctrl and Shift", KMOD_LCTRL | KMOD_LSHIFT, "%", ""},
        {"AltGr", KMOD_MODE, "@", "@"},
        {"AltGr reported with right Alt", KMOD_MODE | KMOD_RALT, "{", "{{"},
        {"AltGr with Ctrl", KMOD_MODE | KMOD_LCTRL, "|", "|"},
        {"several characters", KMOD_NONE, "12", "12"},
        {"a character beyond ASCII", KMOD_NONE, "\xc3\xa9", ""},
        {"ASCII around one beyond", KMOD_NONE,
         "a\xe2\x82\xac"
         "b",
         "ab"},
    };
    for (const Row& row : table) {
        InputTranslation translation;
        // The same key is pressed for every row, whatever its text, because only the press's
        // modifiers matter to the text that follows. The press has to come first: the text event
        // carries no modifiers of its own.
        translation.translate(keyDown(SDLK_5, row.modifiers));
        const WindowInput input = translation.translate(textInput(row.text));
        EXPECT_EQ(input.action, Action::type) << row.what;
        EXPECT_EQ(typedText(input), row.types) << row.what;
        // The press has already reported the keyboard's use, so the text leaves the pointer alone.
        EXPECT_EQ(input.pointer, WindowInput::Pointer::unchanged) << row.what;
    }
}

TEST(WindowInput, TheModifiersOfThePressBeforeDecideAndThenAreForgotten) {
    // One translation serves the whole test on purpose: what is checked is the state it carries
    // from one event to the next. With a fresh one for each step, the text after Ctrl+Q would
    // type.
    InputTranslation translation;
    EXPECT_EQ(typedText(translation.translate(textInput("1"))), "1") << "text before any press";
    translation.translate(keyDown(SDLK_q, KMOD_LCTRL));
    EXPECT_EQ(typedText(translation.translate(textInput("q"))), "");
    // Ctrl was let go: the next press types again.
    translation.translate(keyDown(SDLK_q));
    EXPECT_EQ(typedText(translation.translate(textInput("q"))), "q");
    // A key of the table pressed with Ctrl is still the game's key.
    EXPECT_EQ(typedText(translation.translate(keyDown(SDLK_BACKSPACE, KMOD_LCTRL))), "{Backspace}");
}

TEST(WindowInput, TheWindowsOwnKeys) {
    struct Row {
        const char* what;
        // The whole event is stored, so key presses, the close request and renderer events can
        // share one table.
        SDL_Event event;
        Action action;
        const char* types;
    };
    const Row table[] = {
        {"F11", keyDown(SDLK_F11), Action::toggleFullScreen, ""},
        {"F11 held", keyDown(SDLK_F11, KMOD_NONE, 1), Action::nothing, ""},
        {"Alt+Enter", keyDown(SDLK_RETURN, KMOD_LALT), Action::toggleFullScreen, ""},
        {"right Alt+Enter", keyDown(SDLK_RETURN, KMOD_RALT), Action::toggleFullScreen, ""},
        {"Alt+keypad Enter", keyDown(SDLK_KP_ENTER, KMOD_LALT), Action::toggleFullScreen, ""},
        {"Alt+Enter held", keyDown(SDLK_RETURN, KMOD_LALT, 1), Action::nothing, ""},
        {"Ctrl+Enter", keyDown(SDLK_RETURN, KMOD_LCTRL), Action::type, "\n"},
        {"F12", keyDown(SDLK_F12), Action::screenshot, ""},
        {"Ctrl+F12", keyDown(SDLK_F12, KMOD_LCTRL), Action::screenshot, ""},
        {"F12 held", keyDown(SDLK_F12, KMOD_NONE, 1), Action::nothing, ""},
        {"the close request", ofType(SDL_QUIT), Action::quit, ""},
        {"a window event", ofType(SDL_WINDOWEVENT), Action::redraw, ""},
        {"lost render targets", ofType(SDL_RENDER_TARGETS_RESET), Action::redraw, ""},
        {"a lost renderer", ofType(SDL_RENDER_DEVICE_RESET), Action::redraw, ""},
        {"a key let go", ofType(SDL_KEYUP), Action::nothing, ""},
    };
    // A held F11 or Alt+Enter must give nothing, or the key's repeats would flip full screen on
    // and off. Alt is what turns Enter into a command; with Ctrl it still types "\n".
    for (const Row& row : table) {
        InputTranslation translation;
        const WindowInput input = translation.translate(row.event);
        EXPECT_EQ(input.action, row.action) << row.what;
        // A window command must not also send a key to the game, so the typed text is checked
        // beside the action.
        EXPECT_EQ(typedText(input), row.types) << row.what;
    }
}

TEST(WindowInput, TheMouseClicksWithItsLeftButtonAndShowsThePointer) {
    InputTranslation translation;
    const WindowInput left = translation.translate(mouseButton(SDL_BUTTON_LEFT, 345, 120));
    EXPECT_EQ(left.action, Action::click);
    // The extra parentheses are needed: the preprocessor doesn't group by braces and would take
    // the comma in Point{345, 120} as one between macro arguments.
    EXPECT_EQ(left.at, (Point{345, 120}));
    EXPECT_EQ(left.pointer, WindowInput::Pointer::moved);
    // The right button asks for nothing, yet it still counts as use of the mouse for showing the
    // pointer.
    const WindowInput right = translation.translate(mouseButton(SDL_BUTTON_RIGHT, 345, 120));
    EXPECT_EQ(right.action, Action::nothing);
    EXPECT_EQ(right.pointer, WindowInput::Pointer::moved);
    const WindowInput moved = translation.translate(ofType(SDL_MOUSEMOTION));
    EXPECT_EQ(moved.action, Action::nothing);
    EXPECT_EQ(moved.pointer, WindowInput::Pointer::moved);
}

// A touch screen's tap comes as the mouse's click, marked as the touch's: a finger's, which
// reaches the nearest target.
TEST(WindowInput, ATapIsAClickByAFinger) {
    InputTranslation translation;
    EXPECT_FALSE(translation.translate(mouseButton(SDL_BUTTON_LEFT, 10, 20)).byFinger);
    SDL_Event tap = mouseButton(SDL_BUTTON_LEFT, 10, 20);
    // SDL marks mouse events it makes from touches with this id. It is the only difference from
    // the click above, so byFinger can come from nothing else.
    tap.button.which = SDL_TOUCH_MOUSEID;
    const WindowInput input = translation.translate(tap);
    EXPECT_EQ(input.action, Action::click);
    EXPECT_TRUE(input.byFinger);
    EXPECT_EQ(input.at, (Point{10, 20}));
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

// In full screen the pointer would stand over the picture: it shows only while the mouse
// moves. In a window it is the desktop's, and always shows.
TEST(WindowInput, ThePointerShowsInAWindowAndInFullScreenOnlyWhileTheMouseMoves) {
    struct Row {
        const char* what;
        bool fullScreen;
        bool mouseMoving;
        bool shown;
    };
    // These are all four combinations. The pointer is hidden in just one, full screen with the
    // mouse still.
    const Row table[] = {
        {"a window, the mouse still", false, false, true},
        {"a window, the mouse moving", false, true, true},
        {"full screen, the mouse still", true, false, false},
        {"full screen, the mouse moving", true, true, true},
    };
    for (const Row& row : table) {
        EXPECT_EQ(pointerShown(row.fullScreen, row.mouseMoving), row.shown) << row.what;
    }
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

SDL_Event padButton(SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    // SDL's event holds the button in a Uint8, narrower than the enum, so the conversion is
    // spelled out.
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = SDL_PRESSED;
    return event;
}

// The value runs from -32768 to 32767 with 0 at rest. On the vertical axis negative is up, as SDL
// has it.
SDL_Event stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

SDL_Event padButtonUp(SDL_GameControllerButton button) {
    // The type and the state change together, so the event doesn't say released in one field and
    // pressed in the other.
    SDL_Event event = padButton(button);
    event.type = SDL_CONTROLLERBUTTONUP;
    event.cbutton.state = SDL_RELEASED;
    return event;
}

// A move's direction as a capital, a direction let go as a small letter, a choice as "A", a
// key as a script writes it, else "".
std::string padMeaning(const WindowInput& input) {
    switch (input.action) {
    case WindowInput::Action::padPress:
        switch (input.pad.does) {
        case PadPress::Does::move:
            // The direction's value picks the letter, so this relies on the order up, down, left,
            // right: left has the value 2 and gives "L". A change in that order needs the same
            // change here and in the small letters below.
            return std::string(1, "UDLR"[static_cast<int>(input.pad.towards)]);
        case PadPress::Does::choose:
            return "A";
        case PadPress::Does::type:
            return keyScriptText(input.pad.key);
        }
        // This is reached only if does holds none of the values above; no row expects "?", so the
        // check would fail.
        return "?";
    case WindowInput::Action::padLetGo:
        // A direction let go is read from the input's own towards, not from pad.towards as for a
        // press.
        return std::string(1, "udlr"[static_cast<int>(input.towards)]);
    default:
        return "";
    }
}

TEST(WindowInput, EachGamepadButtonMovesChoosesOrTypesItsKey) {
    struct Row {
        SDL_GameControllerButton button;
        const char* means;
    };
    const Row rows[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "U"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "D"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "L"},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "R"},
        {SDL_CONTROLLER_BUTTON_A, "A"},           {SDL_CONTROLLER_BUTTON_B, "{Backspace}"},
        {SDL_CONTROLLER_BUTTON_START, "\n"},      {SDL_CONTROLLER_BUTTON_Y, "Y"},
        {SDL_CONTROLLER_BUTTON_X, "N"},           {SDL_CONTROLLER_BUTTON_GUIDE, ""},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
    };
    for (const Row& row : rows) {
        InputTranslation translation;
        EXPECT_EQ(padMeaning(translation.translate(padButton(row.button))), row.means)
            << "button " << static_cast<int>(row.button);
    }
}

// Every row of the button table names a button SDL knows, and the button does what its row says;
// of the buttons let go, the direction pad's stop a held direction.
TEST(WindowInput, EveryButtonOfTheTableIsSdlsAndDoesWhatItsRowSays) {
    // The loop runs over the program's own table, so a new row is checked without a change here.
    for (const GamepadButton& row : gamepadButtons) {
        const SDL_GameControllerButton button =
            SDL_GameControllerGetButtonFromString(std::string(row.sdlName).c_str());
        ASSERT_NE(button, SDL_CONTROLLER_BUTTON_INVALID) << row.sdlName;
        InputTranslation translation;
        const WindowInput pressed = translation.translate(padButton(button));
        EXPECT_EQ(pressed.action, Action::padPress) << row.sdlName;
        EXPECT_EQ(pressed.pad, row.press) << row.sdlName;
        // The same translation sees the press and then the release, as in play. Only a direction
        // is held; choosing or typing is done at the press, so letting go of those buttons asks
        // for nothing.
        const WindowInput letGo = translation.translate(padButtonUp(button));
        if (row.press.does == PadPress::Does::move) {
            EXPECT_EQ(letGo.action, Action::padLetGo) << row.sdlName;
            EXPECT_EQ(letGo.towards, row.press.towards) << row.sdlName;
        } else {
            EXPECT_EQ(letGo.action, Action::nothing) << row.sdlName;
        }
    }
    // A button that does nothing when pressed must do nothing when let go either.
    InputTranslation translation;
    EXPECT_EQ(translation.translate(padButtonUp(SDL_CONTROLLER_BUTTON_GUIDE)).action,
              Action::nothing);
}

TEST(WindowInput, AStickPushIsHeldUntilTheStickComesBack) {
    InputTranslation translation;
    // The lambda takes the translation by reference, so every call continues from the stick
    // positions before it, and the order of the checks below matters.
    auto moves = [&](SDL_GameControllerAxis axis, Sint16 value) {
        return padMeaning(translation.translate(stick(axis, value)));
    };
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 6000), "") << "a wobble is no push";
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 20000), "R");
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 32767), "") << "held, not pushed again";
    // A push starts by 20000 but is not over at 12000. A stick that trembles between the two gives
    // one move, not a new one each time it passes 20000 again.
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 12000), "") << "not yet back";
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 20000), "") << "not back in between";
    // The horizontal axis is still held to the right here. Its "r" comes only with its own return
    // to 0, and this "U" is let go later by the vertical axis's 100.
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTY, -20000), "U") << "each axis on its own";
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 0), "r") << "back: let go";
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, 100), "") << "let go once";
    // This is the lowest value of a Sint16, and it has no positive counterpart in 16 bits: a
    // magnitude stored back in a Sint16 would not fit.
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTX, -32768), "L");
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTY, 100), "u");
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_LEFTY, 30000), "D");
    EXPECT_EQ(moves(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), "") << "a trigger moves nothing";
}

TEST(WindowInput, AGamepadComingOrGoingIsNamedByItsDevice) {
    InputTranslation translation;
    SDL_Event event = ofType(SDL_CONTROLLERDEVICEADDED);
    event.cdevice.which = 3;
    const WindowInput added = translation.translate(event);
    EXPECT_EQ(added.action, Action::padAdded);
    EXPECT_EQ(added.device, 3);
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    // SDL gives a device index when a gamepad is added but an instance id when one is removed, so
    // the two numbers need not agree. Using 3 and then 7 also shows that the device is read from
    // each event and not kept from the one before.
    event.cdevice.which = 7;
    const WindowInput removed = translation.translate(event);
    EXPECT_EQ(removed.action, Action::padRemoved);
    EXPECT_EQ(removed.device, 7);
}

} // namespace
} // namespace zevra
