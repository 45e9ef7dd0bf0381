#pragma once
// The keys typed ahead of the game, kept in order until it reads them.
#include "platform/keys.hpp"

#include <cstddef>
#include <deque>
#include <span>

namespace zevra {

// Keys typed faster than the game reads them wait here, in order, and move into the game's
// queue as it has room, so that no key typed ahead is ever dropped. Only a flood no hand types
// (far more keys than a player could type during the longest of the game's pauses) finds it
// full: those keys are refused, and the presenter says so.
class TypeAhead {
public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    // Keeps the keys, all of them or (when they do not fit) none; false when refused.
    bool push(std::span<const Key> keys);
    bool push(Key key) { return push(std::span<const Key>(&key, 1)); }
    // Moves the oldest waiting keys into the game's queue until it is full; how many moved.
    std::size_t feed(KeyQueue& keys);
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }

private:
    std::deque<Key> waiting_;
};

} // namespace zevra
