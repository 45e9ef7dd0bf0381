#pragma once
// How the program ends from deep inside a call: the step loop, the tests and main catch it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace zevra {

namespace exitStatus {
inline constexpr int success = 0;
inline constexpr int error = 1; // a screen error, or a dump that could not be written
inline constexpr int usage = 2; // a bad option, a bad key script, no display
inline constexpr int inputEnded = 3;
} // namespace exitStatus

// The message is the reason alone ("cannot write x.png: ..."), or empty for none; messageLine
// makes the line the user reads.
class ProgramExit : public std::runtime_error {
public:
    ProgramExit(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// An error that ends the program: a capture without room, a stamp off the screen, an argument
// out of range, a slot outside its store.
[[noreturn]] inline void screenError(const std::string& what) {
    throw ProgramExit(exitStatus::error, what);
}

// The line every message of the program is told in: "zevra: ", the reason, a line feed. The
// reason's control characters and bytes that are not UTF-8 (a name typed with a newline, an
// escape sequence, a Latin-1 byte) are shown escaped (\n, \x1b), so that the terminal shows
// the message as written and on one line.
std::string messageLine(std::string_view reason);

} // namespace zevra
