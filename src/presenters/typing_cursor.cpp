/*
 * Runs the caret's blink from times the caller passes in; it sets no timer, so the caller ticks
 * it.
 */
#include "presenters/typing_cursor.hpp"

namespace zevra {

void CursorBlink::start(bool wanted, Clock::time_point now) {
    wanted_ = wanted;
    on_ = true;
    next_ = now + interval;
    settle_ = now + settleAfter;
}

void CursorBlink::tick(Clock::time_point now) {
    if (wanted_ && now >= next_) {
        on_ = now < settle_ ? !on_ : true;
        next_ = now + interval;
    }
}

std::optional<CursorBlink::Clock::time_point> CursorBlink::nextChange() const {
    // Ticked on time, the last flip comes at 9.54 s, lit; the next would be 10.07 s, so none is
    // reported.
    if (wanted_ && next_ < settle_) {
        return next_;
    }
    return std::nullopt;
}

std::optional<TypingCursor> CursorBlink::shown(const Screen& screen) const {
    if (!wanted_ || !on_) {
        return std::nullopt;
    }
    return TypingCursor{screen.cursor(), screen.cursorShape(), screen.textColour()};
}

} // namespace zevra
