/*
 * Writes the screen layer's values to a stream as short readable text. The printers build on each
 * other: a click target or focus item prints its place, then its keys through printKeys, which
 * calls the Key printer for each one.
 */
#include "support/printers.hpp"

#include "presenters/key_script.hpp"

#include <array>
#include <cstdio>
#include <string_view>

namespace zevra {

namespace {

void printKeys(const std::vector<Key>& keys, std::ostream* out) {
    *out << '"';
    // Keys run together without separators: 1, 2 and Enter print as "12{Enter}".
    for (const Key key : keys) {
        PrintTo(key, out);
    }
    *out << '"';
}

} // namespace

// As a key script writes it, so that a failure reads as the keys a player types: 5, {Enter},
// {Backspace}; a key no script can name shows its two codes.
void PrintTo(const Key& key, std::ostream* out) {
    // Tested before keyScriptText is asked, so Enter prints this way whatever that function
    // returns for it.
    if (key == keys::enter) {
        *out << "{Enter}";
        return;
    }
    const std::string text = keyScriptText(key);
    if (!text.empty()) {
        *out << text;
        return;
    }
    // The longest text takes 39 characters and a terminator, so 48 is enough. The unsigned cast
    // keeps a negative char to two digits: -1 prints as 0xff.
    std::array<char, 48> unnamed{};
    std::snprintf(unnamed.data(), unnamed.size(), "{character 0x%02x, scan code %d}",
                  static_cast<unsigned char>(key.character), key.scanCode);
    *out << unnamed.data();
}

void PrintTo(const Point& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const TextPosition& position, std::ostream* out) {
    *out << "row " << position.row << ", column " << position.column;
}

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << rect.width << 'x' << rect.height << " at (" << rect.x << ", " << rect.y << ')';
}

void PrintTo(const ClickTarget& target, std::ostream* out) {
    *out << (target.round ? "disc " : "box ") << target.width << 'x' << target.height << " at ";
    PrintTo(target.topLeft, out);
    *out << " typing ";
    printKeys(target.keys, out);
}

void PrintTo(const FocusItem& item, std::ostream* out) {
    PrintTo(item.place, out);
    *out << " typing ";
    printKeys(item.keys, out);
}

void PrintTo(Direction direction, std::ostream* out) {
    // Indexed by the enumerator's value, so the order must match Direction's; at() throws for a
    // value past the fourth.
    constexpr std::array<std::string_view, 4> names{"up", "down", "left", "right"};
    *out << names.at(static_cast<std::size_t>(direction));
}

void PrintTo(const GamepadDocRow& row, std::ostream* out) {
    *out << '"' << row.name << "\": \"" << row.does << '"';
}

} // namespace zevra
