#pragma once
// The 8 x 14 glyphs of the text cells. The table is generated at build time from a console font.

#include <array>
#include <cstdint>

namespace zevra {

// One glyph: 14 rows of 8 pixels, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, 14>;

inline constexpr char firstPrintable = ' ';
inline constexpr char lastPrintable = '~';
inline constexpr std::size_t printableCount = lastPrintable - firstPrintable + 1;

extern const std::array<Glyph, printableCount> printableGlyphs;

inline constexpr bool isPrintable(char c) {
    return c >= firstPrintable && c <= lastPrintable;
}

// The glyph of a character; anything outside printable ASCII shows as a blank cell.
inline const Glyph& glyphFor(char c) {
    return printableGlyphs[static_cast<std::size_t>(isPrintable(c) ? c - firstPrintable : 0)];
}

} // namespace zevra
