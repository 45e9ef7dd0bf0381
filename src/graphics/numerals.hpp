#pragma once
// The seven-segment numerals that every hole and peg image carries.

#include "platform/screen.hpp"

namespace zevra {

inline constexpr int numeralColour = 14;

// Where one numeral is drawn: 9 x 11 pixels from its top-left pixel. Column 0 holds the tens
// bar, columns 3 to 8 the digit box of the ones digit.
struct NumeralCell {
    Point topLeft;
};

inline constexpr NumeralCell holeNumeralCell{{315, 170}};
inline constexpr NumeralCell pegNumeralCell{{203, 47}};

// The seven segments by their usual letters, and the tens bar.
enum class Stroke { a, b, c, d, e, f, g, tensBar };

void drawStroke(Screen& screen, Stroke stroke, NumeralCell cell);
// Draws 1 to 15 in the cell in yellow; any other number draws nothing.
void drawNumeral(Screen& screen, int number, NumeralCell cell);

} // namespace zevra
