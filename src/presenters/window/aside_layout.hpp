#pragma once
// Where a window without a title bar (full screen) shows the line beside the screen, the
// coach's: never over what the game draws. In the bar left of the picture while that bar holds
// a readable column of words (the keypad has the bar right of it); else in the bar above the
// picture while one line fits there; else over the picture's bottom text row, where the game
// prints nothing.

#include "presenters/presentation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {

struct AsideLayout {
    // Cleared before the lines are drawn: a bar, or the picture's bottom band.
    Rect area;
    bool overPicture = false;
    int dotSize = 1;
    std::size_t columns = 1;
    // Its words in lines of that many columns at most; lines that find no room are left out.
    std::vector<std::string> lines;
    // The first line's first cell; each line stands a cell's height (enlarged) below the last.
    Point topLeft;
    friend bool operator==(const AsideLayout&, const AsideLayout&) = default;
};

// The fewest columns a bar must hold for the line to stand in it.
inline constexpr int fewestAsideColumns = 8;

// Nothing for an empty line.
std::optional<AsideLayout> asideLayout(int outputWidth, int outputHeight, std::string_view line);

// Words in lines of at most that many columns, a word longer than a line cut across lines.
std::vector<std::string> wrapWords(std::string_view text, std::size_t columns);

} // namespace zevra
