#pragma once
// The screen keeps a byte a pixel, its colour index; glyph rows and stored images come as
// planes of a bit a pixel. The table spreads one plane byte over the eight pixels it covers.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zevra {

// One plane byte spread over eight pixels: byte k of the result (pixel k, leftmost first)
// holds bit 7 - k of the plane byte.
inline constexpr std::array<std::uint64_t, 256> planeSpread = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits) {
        for (int k = 0; k < 8; ++k) {
            if ((bits >> (7 - k)) & 1U) {
                table[bits] |= std::uint64_t{1} << (8 * k);
            }
        }
    }
    return table;
}();
static_assert(std::endian::native == std::endian::little,
              "images are read as the store's bytes, eight pixels as one little-endian word");

} // namespace zevra
