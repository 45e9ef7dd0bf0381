#pragma once
// What a typed line means as a number.

#include <string_view>

namespace zevra {

struct ParsedNumber {
    enum class Outcome { number, overflow, notANumber };
    Outcome outcome = Outcome::notANumber;
    float value = 0.0F;
};

// Blanks around the number are ignored and an empty line is 0. A number is a signed decimal
// with an optional fraction and an optional exponent (E or D, optionally signed), rounded to the
// nearest single-precision value; too large a magnitude is an overflow, anything else no number.
ParsedNumber parseNumber(std::string_view line);

// What line input answers a line that is no number (after "Overflow" for one too large).
namespace lineInputMessages {
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view redoFromStart = "Redo from start";
} // namespace lineInputMessages

} // namespace zevra
