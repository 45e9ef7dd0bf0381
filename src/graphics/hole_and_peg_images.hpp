#pragma once
// The 15 numbered hole images and 15 numbered peg images, drawn once and kept in boardStore.

#include "platform/screen.hpp"
#include "platform/sprite_store.hpp"

namespace zevra {

inline constexpr std::size_t boardStoreElements = 18001;

constexpr SpriteSlot holeSlot(int hole) {
    return 500 * static_cast<SpriteSlot>(hole);
}
constexpr SpriteSlot pegSlot(int hole) {
    return 7500 + 500 * static_cast<SpriteSlot>(hole);
}

// Where the pictures are drawn before they are captured.
inline constexpr Point holeDrawingCentre{320, 175};
inline constexpr int holeRadius = 20;
inline constexpr Point holeCaptureTopLeft{300, 155};
inline constexpr Point holeCaptureBottomRight{340, 195};
inline constexpr Point pegTopLeft{200, 45};
inline constexpr Point pegBottomRight{215, 60};

inline constexpr int holeColour = 1;
inline constexpr int pegColour = 3;

void buildHoleAndPegImages(Screen& screen, SpriteStore& boardStore);

} // namespace zevra
