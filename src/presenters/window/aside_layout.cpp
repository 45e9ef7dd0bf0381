/*
 * Works out where a line of text goes around or over the fitted picture, and how large its dots
 * are. asideLayout tries three places in turn; in the first two it steps the dot size down until
 * the text has room, and wrapWords then breaks the text to the columns found there. Nothing is
 * kept between calls, so the same sizes and text give the same layout.
 */
#include "presenters/window/aside_layout.hpp"

#include "platform/screen.hpp"

#include <algorithm>

namespace zevra {

namespace {

// The text's size: twice the font's, or more on a picture over 960 high, as the notice's; less
// where the bar would hold too few columns.
int largestDot(const Rect& picture) {
    // The division is whole, so dots of 3 begin at a height of 1440.
    return std::max(2, picture.height / 480);
}

// Half a cell on each side, enlarged.
int marginX(int dot) {
    return cellWidth * dot / 2;
}
int marginY(int dot) {
    return cellHeight * dot / 2;
}

} // namespace

// Columns must be at least 1: with 0 the cutting loop would not shorten its word and would not
// end. Runs of spaces count as one break, and a text of spaces alone gives no lines.
std::vector<std::string> wrapWords(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::string_view word = text.substr(start, end - start);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() <= columns) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        while (word.size() > columns) {
            lines.emplace_back(word.substr(0, columns));
            word.remove_prefix(columns);
        }
        // The rest of a cut word can still be joined: in 8 columns "understanding it" becomes
        // "understa" and "nding it".
        line = std::string(word);
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::optional<AsideLayout> asideLayout(int outputWidth, int outputHeight, std::string_view line) {
    if (line.empty()) {
        return std::nullopt;
    }
    const Rect picture = fitDisplayAspect(outputWidth, outputHeight);
    for (int dot = largestDot(picture); dot >= 1; --dot) {
        // Both margins together take one cell, so a bar nine enlarged cells wide just reaches 8
        // columns.
        const int columns = (picture.x - 2 * marginX(dot)) / (cellWidth * dot);
        if (columns >= fewestAsideColumns) {
            const auto across = static_cast<std::size_t>(columns);
            AsideLayout layout{
                Rect{0, 0, picture.x, outputHeight}, false, dot, across, wrapWords(line, across),
                Point{marginX(dot), marginY(dot)}};
            const auto fitting =
                static_cast<std::size_t>((outputHeight - 2 * marginY(dot)) / (cellHeight * dot));
            // The minimum keeps resize from adding empty lines where there is room to spare.
            layout.lines.resize(std::min(layout.lines.size(), fitting));
            return layout;
        }
    }
    for (int dot = largestDot(picture); dot >= 1; --dot) {
        if (picture.y >= cellHeight * dot + 2 * (dot / 2 + 1)) {
            const auto columns = static_cast<std::size_t>(
                std::max(1, (outputWidth - 2 * marginX(dot)) / (cellWidth * dot)));
            auto lines = wrapWords(line, columns);
            // Later rows are dropped; a text of spaces alone gets one empty row here.
            lines.resize(1);
            return AsideLayout{Rect{0, 0, outputWidth, picture.y},
                               false,
                               dot,
                               columns,
                               lines,
                               Point{marginX(dot), (picture.y - cellHeight * dot) / 2}};
        }
    }
    // The picture's last text row, below the rows the game scrolls.
    const int bandTop = picture.y + picture.height * scrollingRows / textRows;
    const Rect band{picture.x, bandTop, picture.width, picture.y + picture.height - bandTop};
    // One dot is left above and below the row; a band too low for that still gets dots of 1.
    const int dot = std::clamp(band.height / (cellHeight + 2), 1, largestDot(picture));
    const auto columns =
        static_cast<std::size_t>(std::max(1, (band.width - 2 * marginX(dot)) / (cellWidth * dot)));
    auto lines = wrapWords(line, columns);
    lines.resize(1);
    return AsideLayout{
        band,  true,
        dot,   columns,
        lines, Point{band.x + marginX(dot), band.y + (band.height - cellHeight * dot) / 2}};
}

} // namespace zevra
