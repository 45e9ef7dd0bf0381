/*
 * Gives keys their poll text, finds them by exact, case-sensitive name, and queues them in a fixed
 * ring.
 */
#include "platform/keys.hpp"

#include <algorithm>

namespace zevra {

std::string Key::pollText() const {
    if (character != 0) {
        return std::string(1, character);
    }
    // The braces build a string of two characters, zero byte included: Up gives 0, then 72.
    return std::string{'\0', static_cast<char>(scanCode)};
}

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
    // The free slot follows the newest key and wraps: with first_ 62 and count_ 3, it is slot 1.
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
