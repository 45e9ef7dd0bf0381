#pragma once
// The typing cursor: where it stands and its shape, and its blink while line input waits.
#include "platform/screen.hpp"

#include <chrono>
#include <optional>

namespace zevra {

// The cursor as it shows: a cell and the cell's scan lines from start to stop (wrapping past
// the last line when start is below stop).
struct TypingCursor {
    TextPosition cell;
    CursorShape shape;
    int colour = 7;
    friend bool operator==(const TypingCursor&, const TypingCursor&) = default;
};

// The typing cursor's blink while line input waits: lit at first and after every key, then
// on and off at the usual caret rate; like desktop text fields it settles, lit, when no key
// comes for a while, so that a game left waiting at a prompt costs nothing.
class CursorBlink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto interval = std::chrono::milliseconds(530);
    static constexpr auto settleAfter = std::chrono::seconds(10);

    void start(bool wanted, Clock::time_point now);
    void stop() { wanted_ = false; }
    void keyTyped() { on_ = true; }
    // Turns the cursor on or off when its time has come.
    void tick(Clock::time_point now);
    // When the cursor next changes, if it still blinks.
    std::optional<Clock::time_point> nextChange() const;
    // The cursor as it shows now on that screen, if it shows.
    std::optional<TypingCursor> shown(const Screen& screen) const;

private:
    bool wanted_ = false;
    bool on_ = true;
    Clock::time_point next_{};
    Clock::time_point settle_{};
};

} // namespace zevra
