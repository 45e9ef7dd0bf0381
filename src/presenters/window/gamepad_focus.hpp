#pragma once
// The gamepad's highlight: which of the places a click or a tap would type (the board's discs,
// the answers, the keypad's keys) it stands on, where a push of the direction pad takes it, and
// how a held direction repeats.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"
#include "presenters/window/gamepad_buttons.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace zevra {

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
// Two about as near (the two discs below one) are a tie: the one the highlight came from wins,
// so that a push back undoes a push, else the left one (the upper one across), so that the
// board's left edge is as near as its right.
std::size_t focusMoved(std::span<const FocusItem> items, std::size_t from, Direction towards,
                       std::optional<std::size_t> cameFrom = std::nullopt);

// Where the highlight stands and what a press of the gamepad types. The first press (and the
// first after the keyboard typed) only shows the highlight: it types nothing and moves nothing.
class GamepadHighlight {
public:
    bool shown() const { return on_.has_value(); }
    // The item it stands on now, by what it types; the first when the items changed, where
    // it stays. Items there must be.
    std::size_t settle(std::span<const FocusItem> items);
    // The keys the press types (none for a move, and none for the first press).
    std::vector<Key> pressed(const PadPress& press, std::span<const FocusItem> items);
    // The keyboard typed: the next press shows the highlight again.
    void hide();

private:
    std::optional<std::vector<Key>> on_;
    std::optional<std::vector<Key>> cameFrom_;
};

// A direction held (the pad's button down, the stick pushed) moves again after a delay, then
// at a steady rate, until it is let go.
class PadRepeat {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto delay = std::chrono::milliseconds(400);
    static constexpr auto interval = std::chrono::milliseconds(125);

    void held(Direction towards, Clock::time_point now);
    void letGo(Direction towards);
    void letGoAll() { held_.reset(); }
    std::optional<Clock::time_point> nextMove() const;
    // The direction to move in once more if its time has come, and the next time set.
    std::optional<Direction> due(Clock::time_point now);

private:
    std::optional<Direction> held_;
    Clock::time_point next_{};
};

} // namespace zevra
