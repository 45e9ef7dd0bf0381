#pragma once
// The gamepad's highlight: which of the places a click or a tap would type (the board's discs,
// the answers, the keypad's keys) it stands on, and where a push of the direction pad takes it.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace zevra {

enum class Direction { up, down, left, right };

// A place the highlight can stand on, in output pixels, and what choosing it types.
struct FocusItem {
    Rect place;
    std::vector<Key> keys;
    friend bool operator==(const FocusItem&, const FocusItem&) = default;
};

// A click target as it shows on a picture of the screen stretched over the target.
Rect targetOnPicture(const ClickTarget& clickTarget, const Rect& target);

// The item that types those keys, else the first: the highlight keeps its place while the
// game offers the same targets again, and starts at the first one when they change.
std::size_t focusedItem(std::span<const FocusItem> items, std::span<const Key> keys);

// The nearest item that way, by the steps ahead and aside added (so that down from a disc is
// the next row's disc beside it, not the one two rows below); itself when none lies that way.
std::size_t focusMoved(std::span<const FocusItem> items, std::size_t from, Direction towards);

} // namespace zevra
