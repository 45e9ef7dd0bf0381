#pragma once
// What --help says of playing without a keyboard, made from the window's keypad and the
// gamepad's button table, so that the help names each key and button as the game has them.

#include <string>

namespace zevra {

// The help's and the Windows README's lines on playing without a keyboard: the keypad's keys
// and each gamepad button with what it does, in lines of 80 columns.
std::string withoutAKeyboardText();

} // namespace zevra
