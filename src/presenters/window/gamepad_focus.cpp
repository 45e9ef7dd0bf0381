#include "presenters/window/gamepad_focus.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zevra {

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
    return found != items.end() ? static_cast<std::size_t>(found - items.begin()) : 0;
}

std::size_t focusMoved(std::span<const FocusItem> items, std::size_t from, Direction towards) {
    if (from >= items.size()) {
        return 0;
    }
    // Centres doubled, so that they stay whole.
    auto centre = [](const Rect& r) { return Point{2 * r.x + r.width, 2 * r.y + r.height}; };
    const Point start = centre(items[from].place);
    std::size_t best = from;
    long bestScore = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Point c = centre(items[i].place);
        const long dx = c.x - start.x;
        const long dy = c.y - start.y;
        const bool across = towards == Direction::left || towards == Direction::right;
        const bool backwards = towards == Direction::up || towards == Direction::left;
        const long ahead = (across ? dx : dy) * (backwards ? -1 : 1);
        const long score = ahead + std::labs(across ? dy : dx);
        if (ahead > 0 && score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace zevra
