#include "presenters/window/keypad.hpp"

#include "platform/font.hpp"

#include <algorithm>

namespace zevra {

namespace {

// Beside the picture: three keys a row, as on a telephone's keypad.
constexpr int columnsBeside = 3;
constexpr int rowsBeside = (static_cast<int>(keypadKeyCount) + columnsBeside - 1) / columnsBeside;
// Over the picture: the band is the text rows below the scrolling ones, which the game never
// prints into (a prompt asked again after "Redo from start" lands on the last scrolling row).
constexpr int bandRows = textRows - scrollingRows;

// Keys stand a pitch apart, a sixteenth of it left on each side of a key; the grid keeps that
// gap again from the edges about it, so that its outer keys stand as far from the edge as from
// each other: the largest pitch for that many keys in that room.
constexpr int gapsPerPitch = 16;
int pitchFor(int room, int keys) {
    return room * gapsPerPitch / (keys * gapsPerPitch + 2);
}

// A key of that side, placed in a grid at origin, spaced by its side plus a gap.
Rect gridKey(Point origin, int pitch, int gap, int column, int row) {
    return Rect{origin.x + column * pitch + gap, origin.y + row * pitch + gap, pitch - 2 * gap,
                pitch - 2 * gap};
}

} // namespace

KeypadLayout keypadLayout(int outputWidth, int outputHeight) {
    const Rect picture = fitDisplayAspect(outputWidth, outputHeight);
    KeypadLayout layout;
    const int bar = outputWidth - (picture.x + picture.width);
    const int pitchBeside =
        std::min(pitchFor(bar, columnsBeside), pitchFor(outputHeight, rowsBeside));
    if (pitchBeside >= smallestKeyBeside + smallestKeyBeside / 8) {
        layout.beside = true;
        const int gap = pitchBeside / gapsPerPitch;
        // Centred in the bar, the grid's rows at the same height as the picture's middle.
        const Point origin{picture.x + picture.width + (bar - columnsBeside * pitchBeside) / 2,
                           (outputHeight - rowsBeside * pitchBeside) / 2};
        layout.area =
            Rect{origin.x, origin.y, columnsBeside * pitchBeside, rowsBeside * pitchBeside};
        for (int i = 0; i < static_cast<int>(keypadKeyCount); ++i) {
            layout.keys[static_cast<std::size_t>(i)] =
                gridKey(origin, pitchBeside, gap, i % columnsBeside, i / columnsBeside);
        }
        return layout;
    }
    const int bandTop = picture.y + picture.height * (textRows - bandRows) / textRows;
    layout.area = Rect{picture.x, bandTop, picture.width, picture.y + picture.height - bandTop};
    const int count = static_cast<int>(keypadKeyCount);
    const int gap = std::max(1, layout.area.height / gapsPerPitch);
    // The row's ends keep from the picture's edges the gap the keys keep from each other.
    const int rowLeft = picture.x + gap;
    const int rowWidth = picture.width - 2 * gap;
    for (int i = 0; i < count; ++i) {
        const int left = rowLeft + i * rowWidth / count;
        const int right = rowLeft + (i + 1) * rowWidth / count;
        layout.keys[static_cast<std::size_t>(i)] =
            Rect{left + gap, bandTop + gap, right - left - 2 * gap, layout.area.height - 2 * gap};
    }
    return layout;
}

std::optional<std::size_t> keypadKeyAt(const KeypadLayout& layout, Point output) {
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        const Rect& key = layout.keys[i];
        if (output.x >= key.x && output.x < key.x + key.width && output.y >= key.y &&
            output.y < key.y + key.height) {
            return i;
        }
    }
    return std::nullopt;
}

KeypadLabel keypadLabel(const Rect& key, std::string_view label) {
    // A quarter of the key's height is left as a margin above and below the label, a
    // character's width beside it.
    const int textWidth = static_cast<int>(label.size()) * cellWidth;
    const int dot = std::max(
        1, std::min(key.width / (textWidth + cellWidth), key.height * 2 / (3 * cellHeight)));
    return KeypadLabel{Point{key.x + (key.width - textWidth * dot) / 2,
                             key.y + (key.height - cellHeight * dot) / 2},
                       dot};
}

KeypadHint keypadHint(const KeypadLayout& layout, std::span<const std::string> entries,
                      const Rect& picture) {
    std::string line;
    std::size_t widest = 0;
    for (const std::string& entry : entries) {
        line += (line.empty() ? "" : "  ") + entry;
        widest = std::max(widest, entry.size());
    }
    // Dots as large as fit the width, up to three pixels, and the lines' height with a margin
    // of half a character all round.
    auto dotFor = [](int width, std::size_t characters) {
        return std::clamp(width / std::max(1, (static_cast<int>(characters) + 1) * cellWidth), 1,
                          3);
    };
    auto heightFor = [](std::size_t lines, int dot) {
        return static_cast<int>(lines) * cellHeight * dot + cellWidth * dot;
    };
    std::vector<std::string> lines{line};
    int dot = dotFor(picture.width, line.size());
    Rect area{picture.x, layout.area.y - heightFor(1, dot), picture.width, heightFor(1, dot)};
    if (layout.beside) {
        const int besideDot = dotFor(layout.area.width, widest);
        const int height = heightFor(entries.size(), besideDot);
        if (height <= layout.area.y) {
            lines.assign(entries.begin(), entries.end());
            dot = besideDot;
            area = Rect{layout.area.x, layout.area.y - height, layout.area.width, height};
        } else {
            // No room above the keys: one line over the picture's bottom band.
            area.y = picture.y + picture.height - area.height;
        }
    }
    KeypadHint hint{area, {}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = static_cast<int>(lines[i].size()) * cellWidth * dot;
        hint.lines.push_back(
            KeypadHintLine{lines[i], KeypadLabel{Point{area.x + (area.width - width) / 2,
                                                       area.y + cellWidth * dot / 2 +
                                                           static_cast<int>(i) * cellHeight * dot},
                                                 dot}});
    }
    return hint;
}

} // namespace zevra
