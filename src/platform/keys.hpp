#pragma once
// Keys as the game reads them, the queue that keeps keys typed ahead, and the names of the keys
// that have no character of their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zevra {

// A key with a character (Enter is '\r', Backspace '\b', Esc '\x1b', Tab '\t'), or a key without
// one, known by its PC scan code.
struct Key {
    char character = 0;
    std::uint8_t scanCode = 0;

    static constexpr Key typed(char c) { return Key{c, 0}; }
    static constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }
    // What the key poll returns for it: the character, or a 0 byte and the scan code.
    std::string pollText() const;
    friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr Key enter = Key::typed('\r');
inline constexpr Key backspace = Key::typed('\b');
inline constexpr Key escape = Key::typed('\x1b');
inline constexpr Key tab = Key::typed('\t');
inline constexpr Key up = Key::extended(72);
inline constexpr Key down = Key::extended(80);
inline constexpr Key left = Key::extended(75);
inline constexpr Key right = Key::extended(77);
inline constexpr Key home = Key::extended(71);
inline constexpr Key end = Key::extended(79);
inline constexpr Key pageUp = Key::extended(73);
inline constexpr Key pageDown = Key::extended(81);
inline constexpr Key insert = Key::extended(82);
inline constexpr Key del = Key::extended(83);
// F1 to F10 are scan codes 59 to 68; F11 and F12 came later and sit apart.
constexpr Key function(int n) {
    return Key::extended(static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n));
}
} // namespace keys

struct NamedKey {
    std::string_view name;
    Key key;
};

// The keys a key script can name in braces, {Enter} to {F12}, as the recorder writes them; the
// window's key table is held to these by its test.
inline constexpr auto namedKeys = std::to_array<NamedKey>({
    {"Enter", keys::enter},
    {"Backspace", keys::backspace},
    {"Esc", keys::escape},
    {"Tab", keys::tab},
    {"Up", keys::up},
    {"Down", keys::down},
    {"Left", keys::left},
    {"Right", keys::right},
    {"Home", keys::home},
    {"End", keys::end},
    {"PgUp", keys::pageUp},
    {"PgDn", keys::pageDown},
    {"Ins", keys::insert},
    {"Del", keys::del},
    {"F1", keys::function(1)},
    {"F2", keys::function(2)},
    {"F3", keys::function(3)},
    {"F4", keys::function(4)},
    {"F5", keys::function(5)},
    {"F6", keys::function(6)},
    {"F7", keys::function(7)},
    {"F8", keys::function(8)},
    {"F9", keys::function(9)},
    {"F10", keys::function(10)},
    {"F11", keys::function(11)},
    {"F12", keys::function(12)},
});

std::optional<Key> keyNamed(std::string_view name);

// The keys typed and not yet read, oldest first; a full queue drops further keys.
class KeyQueue {
public:
    static constexpr std::size_t capacity = 64;

    bool push(Key key);
    std::optional<Key> pop();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<Key, capacity> keys_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

} // namespace zevra
