#pragma once
// Keys for the whole-game fuzzer and the soak: one byte picks one key, weighted toward what
// moves a game on (digits, Enter, y and n) but covering every key a key script can name.

#include "platform/keys.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace zevra::testing {

inline const std::array<Key, 256>& weightedKeys() {
    static const std::array<Key, 256> table = [] {
        std::array<Key, 256> keys{};
        std::size_t next = 0;
        auto add = [&](Key key, int weight) {
            for (int i = 0; i < weight && next < keys.size(); ++i) {
                keys[next++] = key;
            }
        };
        for (char digit = '1'; digit <= '9'; ++digit) {
            add(Key::typed(digit), 12);
        }
        add(Key::typed('0'), 20);
        add(keys::enter, 50);
        add(Key::typed('y'), 10);
        add(Key::typed('Y'), 2);
        add(Key::typed('n'), 2);
        add(Key::typed('N'), 1);
        for (char c : std::string_view(".-+eE D")) {
            add(Key::typed(c), 2);
        }
        add(keys::backspace, 4);
        add(keys::escape, 2);
        for (const NamedKey& named : namedKeys) {
            add(named.key, 1);
        }
        for (char c = 'a'; next < keys.size(); c = c == 'z' ? '!' : static_cast<char>(c + 1)) {
            add(Key::typed(c), 1);
        }
        return keys;
    }();
    return table;
}

inline Key weightedKey(std::uint8_t byte) {
    return weightedKeys()[byte];
}

} // namespace zevra::testing
