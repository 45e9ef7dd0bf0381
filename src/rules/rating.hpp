#pragma once
// The rating a finished game gets for the pegs left on the board.

#include <optional>
#include <string_view>

namespace zevra {

// "SUPER GENIUS!!!" for one peg down to a plain word of advice for five or more; no line for 0.
std::optional<std::string_view> ratingMessage(int pegCount);

} // namespace zevra
