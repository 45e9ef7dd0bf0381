/*
 * Builds the help's section on playing without a keyboard by wrapping words to 80 columns, taking
 * the key labels from keypadKeys and the button rows from gamepadDocRows, so a change to either
 * reaches the text.
 */
#include "help_text.hpp"

#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/keypad.hpp"

#include <string_view>

namespace zevra {

namespace {

// Words filled into lines of the width, each line after the first indented as the first.
std::string filled(std::string_view words, std::size_t indent, std::size_t width) {
    std::string text;
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        end = end == words.npos ? words.size() : end;
        const std::string_view word = words.substr(at, end - at);
        // The 1 is the space before the word. An empty line takes its word whatever the length, so
        // a word wider than the width stands alone, unbroken.
        if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > width) {
            text += '\n';
            text.append(indent, ' ');
            // Counting starts after the indent, so the width is the room for words alone; hence
            // the caller's width - doesColumn.
            lineStart = text.size();
        } else if (text.size() > lineStart) {
            text += ' ';
        }
        text += word;
        at = end + 1;
    }
    return text;
}

} // namespace

std::string withoutAKeyboardText() {
    constexpr std::size_t width = 80;
    std::string keys;
    for (const KeypadKey& key : keypadKeys) {
        if (!keys.empty()) {
            keys += ' ';
        }
        keys += key.label;
    }
    std::string text =
        filled("Without a keyboard, in the window: a click or tap that types nothing "
               "(the blank-hole prompt, a click beside the discs) shows a keypad (" +
                   keys +
                   ") whose keys type what the keyboard's would; a gamepad's first "
                   "button shows it with a highlight and types nothing. The "
                   "gamepad:",
               0, width) +
        "\n";
    constexpr std::size_t doesColumn = 29;
    for (const GamepadDocRow& row : gamepadDocRows()) {
        std::string line = "  " + row.name;
        // A name too long for the column still gets two spaces; the subtraction would wrap around
        // there.
        line += std::string(line.size() + 2 > doesColumn ? 2 : doesColumn - line.size(), ' ');
        text += line + filled(row.does, doesColumn, width - doesColumn) + "\n";
    }
    return text;
}

} // namespace zevra
