/*
 * Counts from one to four index a table at the count less one, larger counts share one line, and
 * zero or less gets none.
 */
#include "rules/rating.hpp"

#include <array>

namespace zevra {

namespace {

constexpr std::array<std::string_view, 4> ratingForCount = {
    "SUPER GENIUS!!!",
    "GENIUS!!",
    "SMART COOKIE!",
    "TRY A LITTLE HARDER NEXT TIME.",
};
constexpr std::string_view ratingForMore = "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!";

} // namespace

std::optional<std::string_view> ratingMessage(int pegCount) {
    if (pegCount >= 1 && pegCount <= static_cast<int>(ratingForCount.size())) {
        return ratingForCount[static_cast<std::size_t>(pegCount - 1)];
    }
    // The cast keeps the comparison signed; as unsigned, -1 would pass for more than four.
    if (pegCount > static_cast<int>(ratingForCount.size())) {
        return ratingForMore;
    }
    return std::nullopt;
}

} // namespace zevra
