// The window's keypad and the gamepad's highlight: where the keypad goes at each size of
// output, which key a point falls on, that its keys are the page's, and where the highlight
// goes over the board's discs and the keypad.
#include "graphics/board_picture.hpp"
#include "platform/font.hpp"
#include "presenters/window/gamepad_focus.hpp"
#include "presenters/window/keypad.hpp"
#include "support/page_tables.hpp"
#include "support/rects.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace zevra {
namespace {

using testing::inside;
using testing::overlap;

Point centre(const Rect& r) {
    return Point{r.x + r.width / 2, r.y + r.height / 2};
}

struct Output {
    int width;
    int height;
    bool beside;
};
// Wide screens and small windows, 4:3 and taller: beside only where the bar holds keys a
// finger can hit.
const Output outputs[] = {
    {1920, 1080, true}, {1366, 768, true},   {2560, 1080, true},  {1400, 700, true},
    {1280, 960, false}, {1280, 1024, false}, {1600, 1200, false}, {640, 480, false},
    {800, 480, false},  {320, 240, false},   {1024, 900, false},
};

TEST(KeypadLayout, LiesBesideThePictureWhereThereIsRoomElseOverItsBottomBand) {
    for (const Output& output : outputs) {
        SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
        const KeypadLayout layout = keypadLayout(output.width, output.height);
        const Rect picture = fitDisplayAspect(output.width, output.height);
        EXPECT_EQ(layout.beside, output.beside);
        EXPECT_TRUE(inside(layout.area, Rect{0, 0, output.width, output.height}));
        // The game prints nothing below its scrolling rows; the last of them holds the prompt
        // asked again after "Redo from start", so the keypad leaves it uncovered.
        const int bandTop = picture.y + picture.height * scrollingRows / textRows;
        const Rect band{picture.x, bandTop, picture.width, picture.y + picture.height - bandTop};
        for (std::size_t i = 0; i < keypadKeyCount; ++i) {
            const Rect& key = layout.keys[i];
            EXPECT_GT(key.width, 0);
            EXPECT_GT(key.height, 0);
            EXPECT_TRUE(inside(key, layout.area)) << keypadKeys[i].label;
            if (output.beside) {
                EXPECT_FALSE(overlap(key, picture)) << keypadKeys[i].label;
                EXPECT_GE(std::min(key.width, key.height), smallestKeyBeside);
            } else {
                EXPECT_TRUE(inside(key, band)) << keypadKeys[i].label;
            }
            for (std::size_t j = i + 1; j < keypadKeyCount; ++j) {
                EXPECT_FALSE(overlap(key, layout.keys[j]))
                    << keypadKeys[i].label << " and " << keypadKeys[j].label;
            }
            const KeypadLabel label = keypadLabel(key, keypadKeys[i].label);
            const Rect shown{label.topLeft.x, label.topLeft.y,
                             static_cast<int>(keypadKeys[i].label.size()) * cellWidth *
                                 label.dotSize,
                             cellHeight * label.dotSize};
            // The smallest keys are smaller than a label; a label never reaches a neighbour.
            if (key.width >= 6 * cellWidth && key.height >= 2 * cellHeight) {
                EXPECT_TRUE(inside(shown, key)) << keypadKeys[i].label;
            }
        }
    }
}

// The keypad's outer keys stand at least as far from what is about it (the picture, the
// output's edge) as its keys stand from each other, across and, beside the picture, down.
TEST(KeypadLayout, KeepsFromTheEdgesTheGapItsKeysKeep) {
    for (const Output& output : outputs) {
        SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
        const KeypadLayout layout = keypadLayout(output.width, output.height);
        const Rect picture = fitDisplayAspect(output.width, output.height);
        const Rect& first = layout.keys.front();
        const Rect& second = layout.keys[1];
        const int between = second.x - (first.x + first.width);
        ASSERT_GT(between, 0);
        const Rect& last = layout.keys.back();
        const int leftEdge = layout.beside ? picture.x + picture.width : picture.x;
        const int rightEdge = layout.beside ? output.width : picture.x + picture.width;
        int rightmost = 0;
        for (const Rect& key : layout.keys) {
            rightmost = std::max(rightmost, key.x + key.width);
        }
        EXPECT_GE(first.x - leftEdge, between);
        EXPECT_GE(rightEdge - rightmost, between);
        if (layout.beside) {
            const int down = layout.keys[3].y - (first.y + first.height);
            EXPECT_EQ(down, between);
            EXPECT_GE(first.y, between);
            EXPECT_GE(output.height - (last.y + last.height), between);
        }
    }
}

TEST(KeypadLayout, APointTypesTheKeyItFallsOnAndNothingBesideTheKeys) {
    for (const Output& output : outputs) {
        SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
        const KeypadLayout layout = keypadLayout(output.width, output.height);
        for (std::size_t i = 0; i < keypadKeyCount; ++i) {
            const Rect& key = layout.keys[i];
            EXPECT_EQ(keypadKeyAt(layout, centre(key)), i);
            EXPECT_EQ(keypadKeyAt(layout, Point{key.x, key.y}), i);
            EXPECT_EQ(keypadKeyAt(layout, Point{key.x + key.width - 1, key.y + key.height - 1}), i);
            // The pixel just past each edge is the gap between keys: it types nothing.
            const Point middle = centre(key);
            for (const Point beside :
                 {Point{key.x - 1, middle.y}, Point{key.x + key.width, middle.y},
                  Point{middle.x, key.y - 1}, Point{middle.x, key.y + key.height}}) {
                EXPECT_EQ(keypadKeyAt(layout, beside), std::nullopt)
                    << "beside key " << i << " at " << ::testing::PrintToString(beside);
            }
        }
        const Rect picture = fitDisplayAspect(output.width, output.height);
        EXPECT_EQ(keypadKeyAt(layout, centre(picture)), std::nullopt);
        EXPECT_EQ(keypadKeyAt(layout, Point{-1, -1}), std::nullopt);
    }
}

// The page's keypad is made from the window's table as the web build writes it (each key's
// label, name and code): it types the window's keys in the same order.
TEST(KeypadLayout, TypesThePagesKeysInItsOrder) {
    const std::string page = testing::pageTablesText();
    // Each key is written ["LABEL", "NAME", [CODE, 0]].
    std::vector<int> pageCodes;
    const std::string before = "\", [";
    for (auto at = page.find(before); at != std::string::npos; at = page.find(before, at + 1)) {
        pageCodes.push_back(std::stoi(page.substr(at + before.size())));
    }
    std::vector<int> windowCodes;
    for (const KeypadKey& key : keypadKeys) {
        windowCodes.push_back(key.key.character);
    }
    EXPECT_EQ(windowCodes, pageCodes);
}

// The board's discs at that output size, hole N at N - 1.
std::vector<FocusItem> discsAt(int width, int height) {
    const Rect picture = fitDisplayAspect(width, height);
    std::vector<FocusItem> items;
    for (int hole = 1; hole <= 15; ++hole) {
        const ClickTarget disc{holeDiscTopLeft(hole),
                               holeDiscWidth,
                               holeDiscHeight,
                               true,
                               {Key::typed(static_cast<char>('a' + hole))}};
        items.push_back(FocusItem{targetOnPicture(disc, picture), disc.keys});
    }
    return items;
}

// The board's discs in a 1280 x 960 window, and the keypad's keys after them.
std::vector<FocusItem> boardItems(bool withKeypad) {
    std::vector<FocusItem> items = discsAt(1280, 960);
    if (withKeypad) {
        const KeypadLayout layout = keypadLayout(1280, 960);
        for (std::size_t i = 0; i < keypadKeyCount; ++i) {
            items.push_back(FocusItem{layout.keys[i], {keypadKeys[i].key}});
        }
    }
    return items;
}

TEST(GamepadFocus, TheDirectionPadStepsToTheNearestPlaceThatWay) {
    struct Row {
        int from;
        Direction towards;
        int to;
    };
    // Holes by number, the keypad's keys (a row below the board at 1280 x 960) from 16 (its
    // "1") on: 22 is its "7", under hole 11; 27 its "-", under hole 15.
    const Row rows[] = {
        {1, Direction::down, 2},    {1, Direction::up, 1},      {1, Direction::left, 2},
        {2, Direction::right, 3},   {3, Direction::left, 2},    {3, Direction::down, 5},
        {5, Direction::up, 2},      {6, Direction::right, 10},  {4, Direction::left, 7},
        {7, Direction::right, 8},   {11, Direction::right, 12}, {15, Direction::left, 14},
        {11, Direction::down, 22},  {15, Direction::down, 27},  {13, Direction::down, 25},
        {22, Direction::up, 11},    {16, Direction::up, 11},    {16, Direction::right, 17},
        {32, Direction::right, 32}, {32, Direction::left, 31},  {16, Direction::down, 16},
    };
    const std::vector<FocusItem> items = boardItems(true);
    for (const Row& row : rows) {
        EXPECT_EQ(focusMoved(items, static_cast<std::size_t>(row.from - 1), row.towards) + 1,
                  static_cast<std::size_t>(row.to))
            << "from " << row.from << " towards " << static_cast<int>(row.towards);
    }
    // Nothing below the board without the keypad.
    EXPECT_EQ(focusMoved(boardItems(false), 12, Direction::down), 12U);
}

TEST(GamepadFocus, KeepsItsPlaceByWhatItTypesElseStartsAtTheFirst) {
    const std::vector<FocusItem> items = boardItems(true);
    EXPECT_EQ(focusedItem(items, items[9].keys), 9U);
    EXPECT_EQ(focusedItem(items, items[20].keys), 20U);
    EXPECT_EQ(focusedItem(items, std::vector<Key>{}), 0U);
    EXPECT_EQ(focusedItem(items, std::vector<Key>{Key::typed('z'), Key::typed('z')}), 0U);
    EXPECT_EQ(focusMoved(std::vector<FocusItem>{}, 0, Direction::down), 0U);
}

// Between the two discs below one (or above), however the pixels round at that size, the
// highlight goes back where it came from, else left: the left edge is as near as the right.
TEST(GamepadFocus, TiesGoBackElseLeft) {
    struct Row {
        int from;
        Direction towards;
        int cameFrom; // 0: none
        int to;
    };
    const Row rows[] = {
        {5, Direction::down, 0, 8}, {1, Direction::down, 0, 2}, {3, Direction::down, 0, 5},
        {6, Direction::down, 0, 9}, {8, Direction::up, 0, 4},   {8, Direction::up, 5, 5},
        {5, Direction::down, 9, 9}, {13, Direction::up, 0, 8},  {2, Direction::up, 0, 1},
        {9, Direction::up, 6, 6},   {12, Direction::up, 8, 8},  {4, Direction::down, 0, 7},
    };
    for (const auto& [width, height] : {std::pair{1280, 960},
                                        {1920, 1080},
                                        {1366, 768},
                                        {1024, 768},
                                        {800, 600},
                                        {1600, 1200},
                                        {2560, 1440}}) {
        const std::vector<FocusItem> items = discsAt(width, height);
        for (const Row& row : rows) {
            const auto cameFrom = row.cameFrom != 0
                                      ? std::optional(static_cast<std::size_t>(row.cameFrom - 1))
                                      : std::nullopt;
            EXPECT_EQ(
                focusMoved(items, static_cast<std::size_t>(row.from - 1), row.towards, cameFrom) +
                    1,
                static_cast<std::size_t>(row.to))
                << width << "x" << height << " from " << row.from << " towards "
                << static_cast<int>(row.towards) << " having come from " << row.cameFrom;
        }
    }
}

constexpr PadPress padMove(Direction towards) {
    return PadPress{PadPress::Does::move, towards, {}};
}
constexpr PadPress padChoose{PadPress::Does::choose, Direction::up, {}};

// The first press shows the highlight and types nothing, whichever button; after it, A types
// what the highlight is on, a button its key, and a push back undoes a push.
TEST(GamepadHighlight, TheFirstPressOnlyShowsIt) {
    const std::vector<FocusItem> items = discsAt(1280, 960);
    for (const PadPress first : {padChoose, padMove(Direction::down),
                                 PadPress{PadPress::Does::type, Direction::up, keys::enter}}) {
        GamepadHighlight highlight;
        EXPECT_FALSE(highlight.shown());
        EXPECT_EQ(highlight.pressed(first, items), std::vector<Key>{});
        EXPECT_TRUE(highlight.shown());
        EXPECT_EQ(highlight.settle(items), 0U) << "on the first place, not moved";
        EXPECT_EQ(highlight.pressed(padChoose, items), items[0].keys);
    }
    GamepadHighlight highlight;
    highlight.pressed(padChoose, items);
    EXPECT_EQ(highlight.pressed(padMove(Direction::down), items), std::vector<Key>{});
    EXPECT_EQ(highlight.pressed(padMove(Direction::right), items), std::vector<Key>{});
    EXPECT_EQ(highlight.settle(items), 2U) << "hole 3";
    highlight.pressed(padMove(Direction::down), items);
    highlight.pressed(padMove(Direction::down), items);
    EXPECT_EQ(highlight.settle(items), 7U) << "hole 8, by 5, each time to the left";
    highlight.pressed(padMove(Direction::up), items);
    EXPECT_EQ(highlight.settle(items), 4U) << "back to 5";
    EXPECT_EQ(
        highlight.pressed(PadPress{PadPress::Does::type, Direction::up, keys::backspace}, items),
        std::vector<Key>{keys::backspace});
    // The keyboard typed: the next press shows it again, and types nothing.
    highlight.hide();
    EXPECT_FALSE(highlight.shown());
    EXPECT_EQ(highlight.pressed(padChoose, items), std::vector<Key>{});
    EXPECT_EQ(highlight.pressed(padChoose, items), items[0].keys);
}

// A direction held moves again after the delay, then once an interval, until it is let go.
TEST(GamepadHighlight, AHeldDirectionRepeats) {
    using std::chrono::milliseconds;
    const PadRepeat::Clock::time_point start{};
    PadRepeat repeat;
    EXPECT_EQ(repeat.nextMove(), std::nullopt) << "nothing held, no timer";
    repeat.held(Direction::left, start);
    EXPECT_EQ(repeat.nextMove(), start + PadRepeat::delay);
    EXPECT_EQ(repeat.due(start + PadRepeat::delay - milliseconds(1)), std::nullopt);
    EXPECT_EQ(repeat.due(start + PadRepeat::delay), Direction::left);
    EXPECT_EQ(repeat.nextMove(), start + PadRepeat::delay + PadRepeat::interval);
    EXPECT_EQ(repeat.due(start + PadRepeat::delay + PadRepeat::interval), Direction::left);
    // A late wake moves once, and the next comes soon after.
    const auto late = start + PadRepeat::delay + 10 * PadRepeat::interval;
    EXPECT_EQ(repeat.due(late), Direction::left);
    EXPECT_EQ(repeat.due(late), std::nullopt);
    repeat.letGo(Direction::right);
    EXPECT_NE(repeat.nextMove(), std::nullopt) << "another direction let go";
    repeat.letGo(Direction::left);
    EXPECT_EQ(repeat.nextMove(), std::nullopt);
    EXPECT_EQ(repeat.due(late + PadRepeat::delay), std::nullopt);
}

// The hint lies over the keypad's side of the output, above its keys, its lines inside it.
TEST(KeypadLayout, TheGamepadsHintFitsAboveTheKeys) {
    const std::vector<std::string> entries = gamepadHint();
    for (const GamepadButton& button : gamepadButtons) {
        if (button.press.does != PadPress::Does::move) {
            EXPECT_NE(std::find(entries.begin(), entries.end(),
                                std::string(button.name) + ": " + std::string(button.hint)),
                      entries.end())
                << button.name;
        }
    }
    for (const auto& [width, height] :
         {std::pair{1920, 1080}, {1280, 960}, {1366, 768}, {800, 600}, {2560, 1080}}) {
        const KeypadLayout layout = keypadLayout(width, height);
        const Rect picture = fitDisplayAspect(width, height);
        const KeypadHint hint = keypadHint(layout, entries, picture);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_GE(hint.area.y, 0) << size;
        EXPECT_LE(hint.area.y + hint.area.height, height) << size;
        // Never over a key.
        for (const Rect& key : layout.keys) {
            EXPECT_TRUE(hint.area.y + hint.area.height <= key.y ||
                        key.y + key.height <= hint.area.y || key.x + key.width <= hint.area.x ||
                        hint.area.x + hint.area.width <= key.x)
                << size;
        }
        for (const KeypadHintLine& line : hint.lines) {
            EXPECT_GE(line.at.topLeft.x, hint.area.x) << size << " " << line.text;
            EXPECT_LE(line.at.topLeft.x +
                          static_cast<int>(line.text.size()) * cellWidth * line.at.dotSize,
                      hint.area.x + hint.area.width)
                << size << " " << line.text;
            EXPECT_GE(line.at.topLeft.y, hint.area.y) << size;
            EXPECT_LE(line.at.topLeft.y + cellHeight * line.at.dotSize,
                      hint.area.y + hint.area.height)
                << size;
        }
    }
}

} // namespace
} // namespace zevra
