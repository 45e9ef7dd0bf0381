#pragma once
// The EGA palette: 64 displayable colours, of which the 16 colour indices show the standard 16.

#include <array>
#include <cstdint>

namespace zevra {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int paletteColours = 64;
inline constexpr int colourIndices = 16;

// One of the 64 EGA colours: bits 0-2 are blue, green and red at two thirds, bits 3-5 add a third.
constexpr Rgb egaColour(int colour) {
    auto level = [colour](int primaryBit, int secondaryBit) {
        return static_cast<std::uint8_t>(((colour >> primaryBit) & 1) * 0xAA +
                                         ((colour >> secondaryBit) & 1) * 0x55);
    };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

// Which of the 64 colours each colour index shows by default (6 is brown, 8-15 the bright ones).
inline constexpr std::array<int, colourIndices> defaultColourOfIndex = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

} // namespace zevra
