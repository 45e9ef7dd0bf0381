#include "platform/keys.hpp"

#include <algorithm>

namespace zevra {

std::string Key::pollText() const {
    if (character != 0) {
        return std::string(1, character);
    }
    return std::string{'\0', static_cast<char>(scanCode)};
}

const std::array<NamedKey, 26> namedKeys = {{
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
}};

std::optional<Key> keyNamed(std::string_view name) {
    const auto found = std::find_if(namedKeys.begin(), namedKeys.end(),
                                    [name](const NamedKey& named) { return named.name == name; });
    if (found == namedKeys.end()) {
        return std::nullopt;
    }
    return found->key;
}

bool KeyQueue::push(Key key) {
    if (count_ == capacity) {
        return false;
    }
    keys_[(first_ + count_) % capacity] = key;
    ++count_;
    return true;
}

std::optional<Key> KeyQueue::pop() {
    if (count_ == 0) {
        return std::nullopt;
    }
    const Key key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return key;
}

} // namespace zevra
