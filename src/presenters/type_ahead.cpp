/*
 * Holds keys first in, first out between the presenter and the game's queue.
 */
#include "presenters/type_ahead.hpp"

namespace zevra {

bool TypeAhead::push(std::span<const Key> keys) {
    // The size never exceeds capacity, so this subtraction cannot wrap below zero.
    if (keys.size() > capacity - waiting_.size()) {
        return false;
    }
    waiting_.insert(waiting_.end(), keys.begin(), keys.end());
    return true;
}

std::size_t TypeAhead::feed(KeyQueue& keys) {
    std::size_t moved = 0;
    while (!waiting_.empty() && keys.push(waiting_.front())) {
        waiting_.pop_front();
        ++moved;
    }
    return moved;
}

} // namespace zevra
