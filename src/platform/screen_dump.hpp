#pragma once
// The screen written to files: an indexed PNG of the colour indices with the palette as shown,
// and the text of the 25 x 80 cells.

#include "platform/screen.hpp"

#include <string>

namespace zevra {

// Both end the program with a one-line error when the file cannot be written.
void writeScreenPng(const std::string& path, const Screen& screen);
void writeScreenText(const std::string& path, const Screen& screen);
// The text of the cells: 25 lines of exactly 80 characters.
std::string screenText(const Screen& screen);

} // namespace zevra
