#pragma once
// What a click or a tap at a point of the output (window or canvas pixels) falls on, through
// the picture's letterbox: the screen's pixel, and the keys of the target the game offers.
#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "presenters/presentation.hpp"

#include <optional>
#include <span>
#include <vector>

namespace zevra {

// The screen pixel shown at a point of the output (window or canvas pixels), through the
// picture's letterbox; none on the bars.
std::optional<Point> screenPointAt(Point output, const Rect& target);

// What a click at a point of the output types: the keys of the first target it falls in, or
// none.
std::vector<Key> keysForClick(std::span<const ClickTarget> targets, Point output,
                              const Rect& target);

// What a tap (or a click) at a point of the output types, for a finger: the keys of the target
// it falls in; else of the nearest disc (round target) when the point lies within the disc's
// own size of its centre, so that a tap between two discs counts for the nearer and none
// inside a board of discs is lost; else of the nearest box target on its line of text (or the
// line above or below) within boxReach of it, so that each answer of a question covers its
// half of the line.
inline constexpr int boxReach = 12 * cellWidth;
std::vector<Key> keysForTap(std::span<const ClickTarget> targets, Point output, const Rect& target);

} // namespace zevra
