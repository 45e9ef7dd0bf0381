#pragma once
// The window's keypad, for a player without a keyboard (a mouse, a touch screen, a gamepad):
// each of its keys types what the keyboard's key of that name types. Where it goes and which
// key a point falls on are small functions of the output's size, apart from any window system.

#include "platform/keys.hpp"
#include "platform/screen.hpp"
#include "presenters/presentation.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {

struct KeypadKey {
    // What the key shows in the screen's font; where it is read out (a screen reader, voice
    // control) its name, when that is longer ("Back" is "Backspace"); and the sign the page
    // shows for it where the word would not be part of its name (UTF-8).
    std::string_view label;
    Key key;
    std::string_view longName = {};
    std::string_view pageSign = {};
    constexpr std::string_view name() const { return longName.empty() ? label : longName; }
};
inline constexpr std::size_t keypadKeyCount = 17;
// In the page's order: the digits, the point and the minus, the line's editing keys, the answers.
inline constexpr std::array<KeypadKey, keypadKeyCount> keypadKeys = {{
    {"1", Key::typed('1')},
    {"2", Key::typed('2')},
    {"3", Key::typed('3')},
    {"4", Key::typed('4')},
    {"5", Key::typed('5')},
    {"6", Key::typed('6')},
    {"7", Key::typed('7')},
    {"8", Key::typed('8')},
    {"9", Key::typed('9')},
    {"0", Key::typed('0')},
    {".", Key::typed('.')},
    {"-", Key::typed('-')},
    {"Back", keys::backspace, "Backspace", "\u232b"},
    {"Clear", keys::escape},
    {"Enter", keys::enter},
    {"Y", Key::typed('Y')},
    {"N", Key::typed('N')},
}};

// The keypad lies in the bar right of the 4:3 picture when that bar has room for keys a finger
// can hit; otherwise it is a row over the picture's bottom text row, where the game prints
// nothing. Its keys are output pixels.
struct KeypadLayout {
    bool beside = false;
    Rect area;
    std::array<Rect, keypadKeyCount> keys{};
    friend bool operator==(const KeypadLayout&, const KeypadLayout&) = default;
};
// The smallest key side that goes beside the picture.
inline constexpr int smallestKeyBeside = 48;
KeypadLayout keypadLayout(int outputWidth, int outputHeight);

// The key a point of the output falls on, if any.
std::optional<std::size_t> keypadKeyAt(const KeypadLayout& layout, Point output);

// A key's label in the screen's font, centred on the key with the largest dots that fit.
struct KeypadLabel {
    Point topLeft;
    int dotSize = 1;
    friend bool operator==(const KeypadLabel&, const KeypadLabel&) = default;
};
KeypadLabel keypadLabel(const Rect& key, std::string_view label);

// The gamepad's hint, on a black band by the keypad: beside the picture an entry a line above
// the keys (where the bar has no room above them, one line over the picture's bottom band),
// over the picture one line of them all above the keypad's row.
struct KeypadHintLine {
    std::string text;
    KeypadLabel at;
    friend bool operator==(const KeypadHintLine&, const KeypadHintLine&) = default;
};
struct KeypadHint {
    Rect area;
    std::vector<KeypadHintLine> lines;
    friend bool operator==(const KeypadHint&, const KeypadHint&) = default;
};
KeypadHint keypadHint(const KeypadLayout& layout, std::span<const std::string> entries,
                      const Rect& picture);

} // namespace zevra
