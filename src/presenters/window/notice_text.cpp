#include "presenters/window/notice_text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace zevra {

namespace {

// The plain letters of U+00C0 to U+017F, Latin-1's letters and Latin Extended-A; '*' marks
// one written as two letters (twoLetters), '?' a sign that is no letter.
constexpr std::string_view plainLetters =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**aaaaaa*ceeeeiiiidnooooo?ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr char32_t firstPlainLetter = 0xC0;
static_assert(plainLetters.size() == 0x180 - firstPlainLetter);

struct Spelled {
    char32_t code;
    std::string_view ascii;
};
constexpr std::array<Spelled, 17> spelledOut{{
    {0xC6, "AE"},
    {0xDE, "Th"},
    {0xDF, "ss"},
    {0xE6, "ae"},
    {0xFE, "th"},
    {0x132, "IJ"},
    {0x133, "ij"},
    {0x152, "OE"},
    {0x153, "oe"},
    {0xA0, " "},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x2026, "..."},
}};

// The next character of a UTF-8 text, and how many bytes it took; nothing for a byte that
// begins no well-formed character (it takes one byte).
std::pair<std::optional<char32_t>, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4 || at + length > text.size())) {
        return {std::nullopt, 1};
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {std::nullopt, 1};
        }
        code = code << 6 | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> shortest{0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {std::nullopt, 1};
    }
    return {code, length};
}

std::string asciiFor(char32_t code) {
    if (code >= U' ' && code <= U'~') {
        return std::string(1, static_cast<char>(code));
    }
    const auto spelled = std::ranges::find(spelledOut, code, &Spelled::code);
    if (spelled != spelledOut.end()) {
        return std::string(spelled->ascii);
    }
    if (code >= firstPlainLetter && code < firstPlainLetter + plainLetters.size()) {
        return std::string(1, plainLetters[code - firstPlainLetter]);
    }
    return "?";
}

constexpr std::string_view ellipsis = "...";

// The end of a text cut from the left to that many characters, with "..." in front.
std::string leftCut(std::string_view text, std::size_t room) {
    if (text.size() <= room) {
        return std::string(text);
    }
    if (room <= ellipsis.size()) {
        return std::string(ellipsis.substr(0, room));
    }
    return std::string(ellipsis) + std::string(text.substr(text.size() - (room - ellipsis.size())));
}

// A path cut to that many characters in its middle: its start (to a folder's separator) and
// its file's name whole while they fit, else the start and the end of the name.
std::string middleCut(std::string_view path, std::size_t room) {
    if (path.size() <= room) {
        return std::string(path);
    }
    if (room <= ellipsis.size()) {
        return std::string(ellipsis.substr(0, room));
    }
    const std::size_t left = room - ellipsis.size();
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::string_view name =
        path.substr(nameStart == std::string_view::npos ? path.size() : nameStart);
    if (!name.empty() && name.size() < left) {
        std::string_view start = path.substr(0, left - name.size());
        if (const std::size_t separator = start.find_last_of("/\\");
            separator != std::string_view::npos && separator > 0) {
            start = start.substr(0, separator + 1);
        }
        return std::string(start) + std::string(ellipsis) + std::string(name);
    }
    const std::size_t front = left / 2;
    return std::string(path.substr(0, front)) + std::string(ellipsis) +
           std::string(path.substr(path.size() - (left - front)));
}

// Where the notice names a path: from the first word with a folder's separator in it to the
// next ": " or the notice's end (a path may hold spaces); none when no word has a separator.
std::optional<std::pair<std::size_t, std::size_t>> pathIn(std::string_view notice) {
    for (std::size_t word = 0; word < notice.size();) {
        const std::size_t wordEnd = std::min(notice.find(' ', word), notice.size());
        const std::string_view text = notice.substr(word, wordEnd - word);
        if (text.find_first_of("/\\") != std::string_view::npos) {
            return std::pair{word, std::min(notice.find(": ", word), notice.size())};
        }
        word = wordEnd + 1;
    }
    return std::nullopt;
}

} // namespace

std::string readableInFont(std::string_view utf8) {
    std::string readable;
    readable.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = decodeAt(utf8, at);
        readable += code ? asciiFor(*code) : "?";
        at += length;
    }
    return readable;
}

std::string noticeToFit(const std::string& notice, std::size_t columns) {
    if (notice.size() <= columns) {
        return notice;
    }
    const std::size_t colon = notice.find(": ");
    const std::size_t detailStart = colon == std::string::npos ? 0 : colon + 2;
    const auto verdictAlone = [&] {
        return notice.substr(0, std::min(columns, colon == std::string::npos ? columns : colon));
    };
    // The verdict, and what comes before a path in it, stays whole, and so does what follows
    // the path: the words before the path in the detail give way first ("cannot write"), then
    // the middle of the path.
    if (const auto path = pathIn(notice)) {
        const auto [pathStart, pathEnd] = *path;
        const std::string head =
            notice.substr(0, pathStart < detailStart ? pathStart : detailStart);
        const std::string_view named =
            std::string_view(notice).substr(pathStart, pathEnd - pathStart);
        const std::string_view after = std::string_view(notice).substr(pathEnd);
        if (head.size() + after.size() + ellipsis.size() > columns) {
            return verdictAlone();
        }
        return head + middleCut(named, columns - head.size() - after.size()) + std::string(after);
    }
    if (detailStart + ellipsis.size() >= columns) {
        // Room for the verdict alone, or for its beginning.
        return verdictAlone();
    }
    return notice.substr(0, detailStart) +
           leftCut(std::string_view(notice).substr(detailStart), columns - detailStart);
}

namespace {

// The notice's margins in dots: beside its text and above it; the band is a cell's height
// and twice the top margin high.
constexpr int noticeMarginX = 4;
constexpr int noticeMarginY = 3;

} // namespace

NoticeLayout noticeLayout(const Rect& target) {
    // Twice the font's size, or more on a picture over 960 high.
    const int dotSize = std::max(2, target.height / 480);
    const int bandHeight = (cellHeight + 2 * noticeMarginY) * dotSize;
    const int columns = (target.width / dotSize - 2 * noticeMarginX) / cellWidth;
    return NoticeLayout{
        Rect{target.x, target.y + target.height - bandHeight, target.width, bandHeight}, dotSize,
        static_cast<std::size_t>(std::max(1, columns))};
}

Rect noticeCell(const NoticeLayout& layout, std::size_t column) {
    const int dot = layout.dotSize;
    return Rect{layout.band.x + (noticeMarginX + static_cast<int>(column) * cellWidth) * dot,
                layout.band.y + noticeMarginY * dot, cellWidth * dot, cellHeight * dot};
}

} // namespace zevra
