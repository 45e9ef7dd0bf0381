#include "presenters/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zevra {

std::optional<Point> screenPointAt(Point output, const Rect& target) {
    if (target.width <= 0 || target.height <= 0 || output.x < target.x || output.y < target.y ||
        output.x >= target.x + target.width || output.y >= target.y + target.height) {
        return std::nullopt;
    }
    return Point{(output.x - target.x) * screenWidth / target.width,
                 (output.y - target.y) * screenHeight / target.height};
}

std::vector<Key> keysForClick(std::span<const ClickTarget> targets, Point output,
                              const Rect& target) {
    const auto at = screenPointAt(output, target);
    if (!at) {
        return {};
    }
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.contains(*at)) {
            return clickTarget.keys;
        }
    }
    return {};
}

namespace {

// How far a point lies from a disc's centre, in the disc's own widths and heights (squared):
// 0.25 on its edge.
double discDistance(const ClickTarget& disc, Point at) {
    const double dx = (at.x - (disc.topLeft.x + disc.width / 2.0)) / disc.width;
    const double dy = (at.y - (disc.topLeft.y + disc.height / 2.0)) / disc.height;
    return dx * dx + dy * dy;
}

// How far a point lies from a box beside it on its line (or the lines next to it), in screen
// pixels across; none when it is on no such line.
std::optional<int> boxDistance(const ClickTarget& box, Point at) {
    if (at.y < box.topLeft.y - cellHeight || at.y >= box.topLeft.y + box.height + cellHeight) {
        return std::nullopt;
    }
    return std::max({box.topLeft.x - at.x, at.x - (box.topLeft.x + box.width - 1), 0});
}

} // namespace

std::vector<Key> keysForTap(std::span<const ClickTarget> targets, Point output,
                            const Rect& target) {
    const auto at = screenPointAt(output, target);
    if (!at) {
        return {};
    }
    const ClickTarget* nearest = nullptr;
    double nearestDisc = 1.0;
    int nearestBox = boxReach + 1;
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.contains(*at)) {
            return clickTarget.keys;
        }
    }
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.round) {
            if (const double distance = discDistance(clickTarget, *at); distance <= nearestDisc) {
                nearestDisc = distance;
                nearest = &clickTarget;
            }
        }
    }
    if (nearest == nullptr) {
        for (const ClickTarget& clickTarget : targets) {
            const auto distance = clickTarget.round ? std::nullopt : boxDistance(clickTarget, *at);
            if (distance && *distance < nearestBox) {
                nearestBox = *distance;
                nearest = &clickTarget;
            }
        }
    }
    return nearest != nullptr ? nearest->keys : std::vector<Key>{};
}

} // namespace zevra
