#pragma once
// The gamepad's buttons, each once: SDL's name for it, what a press does, its name for people.
// The window's input takes its mapping from this table; --help, the manual, the README and the
// Windows README.txt say what it says (the help is made from it, the others are held to it).

#include "platform/keys.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {

enum class Direction { up, down, left, right };

// What a press of a button does: move the highlight, type what it stands on, or type a key.
struct PadPress {
    enum class Does { move, choose, type };
    Does does = Does::type;
    Direction towards = Direction::up;
    Key key{};
    friend bool operator==(const PadPress&, const PadPress&) = default;
};

struct GamepadButton {
    std::string_view sdlName; // as SDL_GameControllerGetButtonFromString reads it
    PadPress press;
    std::string_view name; // for people; the direction pad's four share one
    std::string_view hint; // what the hint beside the keypad says of it, in a word
};

inline constexpr auto gamepadButtons = std::to_array<GamepadButton>({
    {"dpup", {PadPress::Does::move, Direction::up, {}}, "direction pad", "move"},
    {"dpdown", {PadPress::Does::move, Direction::down, {}}, "direction pad", "move"},
    {"dpleft", {PadPress::Does::move, Direction::left, {}}, "direction pad", "move"},
    {"dpright", {PadPress::Does::move, Direction::right, {}}, "direction pad", "move"},
    {"a", {PadPress::Does::choose, Direction::up, {}}, "A", "type"},
    {"b", {PadPress::Does::type, Direction::up, keys::backspace}, "B", "back"},
    {"start", {PadPress::Does::type, Direction::up, keys::enter}, "Start", "enter"},
    {"y", {PadPress::Does::type, Direction::up, Key::typed('Y')}, "Y", "yes"},
    {"x", {PadPress::Does::type, Direction::up, Key::typed('N')}, "X", "no"},
});

// The stick moves as the direction pad does.
inline constexpr std::string_view gamepadStickName = "left stick";

// What a press does, for people: a key by the name a key script gives it, else its character.
inline std::string padPressText(const PadPress& press) {
    switch (press.does) {
    case PadPress::Does::move:
        return "move the highlight over the discs, the answers and the keypad's keys "
               "(held, it moves on)";
    case PadPress::Does::choose:
        return "type what the highlight is on (a disc its number, as a click)";
    case PadPress::Does::type:
        break;
    }
    for (const NamedKey& named : namedKeys) {
        if (named.key == press.key) {
            return std::string(named.name);
        }
    }
    return std::string(1, press.key.character);
}

// The table as the docs write it, a row for each name: the direction pad's, with the stick,
// then each button's.
struct GamepadDocRow {
    std::string name;
    std::string does;
    friend bool operator==(const GamepadDocRow&, const GamepadDocRow&) = default;
};
inline std::vector<GamepadDocRow> gamepadDocRows() {
    std::vector<GamepadDocRow> rows;
    std::string_view previous;
    for (const GamepadButton& button : gamepadButtons) {
        if (button.name == previous) {
            continue;
        }
        previous = button.name;
        std::string name(button.name);
        if (button.press.does == PadPress::Does::move) {
            name += ", " + std::string(gamepadStickName);
        }
        rows.push_back(GamepadDocRow{name, padPressText(button.press)});
    }
    return rows;
}

// The hint shown with the keypad at a gamepad's first press, an entry a name:
// "Pad: move", "A: type", ...
inline std::vector<std::string> gamepadHint() {
    std::vector<std::string> hint;
    std::string_view previous;
    for (const GamepadButton& button : gamepadButtons) {
        if (button.name != previous) {
            previous = button.name;
            const std::string name =
                button.press.does == PadPress::Does::move ? "Pad" : std::string(button.name);
            hint.push_back(name + ": " + std::string(button.hint));
        }
    }
    return hint;
}

} // namespace zevra
