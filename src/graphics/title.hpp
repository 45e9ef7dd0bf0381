#pragma once
// The opening title and the four title images it leaves in titleStore.

#include "platform/console.hpp"
#include "platform/sprite_store.hpp"

#include <array>
#include <string_view>

namespace zevra {

inline constexpr std::size_t titleStoreElements = 10001;

// One title text: printed at the top-left cell, captured from (0, 0) to its capture corner,
// later stamped into the title box at its box point.
struct TitleText {
    SpriteSlot slot;
    std::string_view text;
    int colour;
    Point captureCorner;
    Point boxPoint;
};

// The maker's line first, then the three words, in the order they are shown and stamped.
inline constexpr std::array<TitleText, 4> titleTexts = {{
    {5000, "Kelvarinoth Presents:", 7, {169, 16}, {70, 44}},
    {500, "T H E", 4, {41, 15}, {128, 72}},
    {1000, "Z E V R A", 4, {73, 15}, {112, 100}},
    {1500, "G A M E", 4, {57, 15}, {120, 128}},
}};

inline constexpr int titleBackground = 2;
inline constexpr long titlePause = 500;

void playTitle(Console& console, SpriteStore& titleStore);

} // namespace zevra
