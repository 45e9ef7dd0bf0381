/*
 * Moves a highlight among places on the output and turns presses into keys. GamepadHighlight
 * remembers the keys of the item it stands on and of the one it came from, not their indexes,
 * because the caller hands in the items anew with each call; focusedItem turns those keys back
 * into an index and focusMoved picks the neighbour. PadRepeat stands apart: it only keeps the time
 * at which a held direction is due again, and the caller supplies the clock's reading.
 */
#include "presenters/window/gamepad_focus.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zevra {

// Both edges are scaled and the size is their difference, so targets that touch on the screen
// touch here too; scaling the width by itself could leave a gap of a pixel.
Rect targetOnPicture(const ClickTarget& clickTarget, const Rect& target) {
    const int x0 = target.x + clickTarget.topLeft.x * target.width / screenWidth;
    const int y0 = target.y + clickTarget.topLeft.y * target.height / screenHeight;
    const int x1 =
        target.x + (clickTarget.topLeft.x + clickTarget.width) * target.width / screenWidth;
    const int y1 =
        target.y + (clickTarget.topLeft.y + clickTarget.height) * target.height / screenHeight;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::size_t focusedItem(std::span<const FocusItem> items, std::span<const Key> keys) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const FocusItem& item) {
        return std::equal(item.keys.begin(), item.keys.end(), keys.begin(), keys.end());
    });
    // 0 also stands for "not found" and for an empty list, so callers that need to know compare
    // the keys or check for items themselves.
    return found != items.end() ? static_cast<std::size_t>(found - items.begin()) : 0;
}

std::size_t focusMoved(std::span<const FocusItem> items, std::size_t from, Direction towards,
                       std::optional<std::size_t> cameFrom) {
    if (from >= items.size()) {
        return 0;
    }
    // Centres doubled, so that they stay whole.
    auto centre = [](const Rect& r) { return Point{2 * r.x + r.width, 2 * r.y + r.height}; };
    const Point start = centre(items[from].place);
    const bool across = towards == Direction::left || towards == Direction::right;
    const bool backwards = towards == Direction::up || towards == Direction::left;
    struct Candidate {
        std::size_t index;
        long score;
        long aside; // below or right of the start: positive
    };
    std::vector<Candidate> ahead;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Point c = centre(items[i].place);
        const long dx = c.x - start.x;
        const long dy = c.y - start.y;
        const long forward = (across ? dx : dy) * (backwards ? -1 : 1);
        const long aside = across ? dy : dx;
        // Items level with the start or behind it are no candidates, which also leaves out the
        // start itself.
        if (forward > 0) {
            ahead.push_back(Candidate{i, forward + std::labs(aside), aside});
        }
    }
    if (ahead.empty()) {
        return from;
    }
    const long best =
        std::min_element(ahead.begin(), ahead.end(), [](const auto& a, const auto& b) {
            return a.score < b.score;
        })->score;
    // Nearer by a few pixels is the rounding of the places' edges, not a nearer place.
    const Rect& place = items[from].place;
    // Scores are in doubled pixels, and so is the slack: a place 128 wide allows 8, four real
    // pixels.
    const long slack = std::max(4, (across ? place.height : place.width) / 16);
    // The best candidate differs from itself by 0 and stays, so the list is not empty below.
    std::erase_if(ahead, [best, slack](const Candidate& c) { return c.score - best > slack; });
    if (cameFrom) {
        for (const Candidate& c : ahead) {
            if (c.index == *cameFrom) {
                return c.index;
            }
        }
    }
    // The sign of aside counts, not its size: of two items 40 down, one 20 to the left and one 20
    // to the right, both score 60 and the left one wins with -20.
    return std::min_element(ahead.begin(), ahead.end(),
                            [](const Candidate& a, const Candidate& b) {
                                return a.aside != b.aside ? a.aside < b.aside : a.score < b.score;
                            })
        ->index;
}

// Also turns a hidden highlight on, at the first item. Storing the keys again makes a fallback to
// the first item last.
std::size_t GamepadHighlight::settle(std::span<const FocusItem> items) {
    const std::size_t here = on_ ? focusedItem(items, *on_) : 0;
    on_ = items[here].keys;
    return here;
}

std::vector<Key> GamepadHighlight::pressed(const PadPress& press,
                                           std::span<const FocusItem> items) {
    if (!on_) {
        // With no items an empty key list is stored: the highlight still counts as shown, and the
        // next press acts.
        on_.emplace(items.empty() ? std::vector<Key>{} : items.front().keys);
        cameFrom_.reset();
        return {};
    }
    const std::size_t here = on_ ? focusedItem(items, *on_) : 0;
    switch (press.does) {
    case PadPress::Does::move: {
        if (items.empty()) {
            return {};
        }
        std::optional<std::size_t> back;
        if (cameFrom_) {
            const std::size_t was = focusedItem(items, *cameFrom_);
            // focusedItem falls back to the first item, so the keys are compared to make sure the
            // earlier place is still offered.
            if (items[was].keys == *cameFrom_) {
                back = was;
            }
        }
        const std::size_t to = focusMoved(items, here, press.towards, back);
        // A push that leads nowhere leaves cameFrom_ alone, so the way back survives a push
        // against the edge.
        if (to != here) {
            cameFrom_ = items[here].keys;
            on_ = items[to].keys;
        }
        return {};
    }
    case PadPress::Does::choose:
        if (items.empty()) {
            return {};
        }
        on_ = items[here].keys;
        return items[here].keys;
    case PadPress::Does::type:
        break;
    }
    return {press.key};
}

void GamepadHighlight::hide() {
    on_.reset();
    cameFrom_.reset();
}

// A new direction replaces the one held before and starts the full delay again.
void PadRepeat::held(Direction towards, Clock::time_point now) {
    held_ = towards;
    next_ = now + delay;
}

void PadRepeat::letGo(Direction towards) {
    // Letting go of an older direction does not stop the one that replaced it.
    if (held_ == towards) {
        held_.reset();
    }
}

std::optional<PadRepeat::Clock::time_point> PadRepeat::nextMove() const {
    return held_ ? std::optional(next_) : std::nullopt;
}

std::optional<Direction> PadRepeat::due(Clock::time_point now) {
    if (!held_ || now < next_) {
        return std::nullopt;
    }
    // A late wake moves once, not once for every interval missed.
    next_ = std::max(next_ + interval, now + interval / 2);
    return held_;
}

} // namespace zevra
