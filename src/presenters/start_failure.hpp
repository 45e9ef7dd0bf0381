#pragma once
// Why the window could not open, told by its cause: a machine short of memory or of file
// descriptors is not a machine without a display, and the player is told which it is.

#include <string>
#include <string_view>

namespace zevra {

enum class StartFailure {
    outOfMemory,  // ends as every other lack of memory does: "zevra: out of memory", status 1
    tooManyFiles, // no descriptor left for the display's connection or a library: status 1
    other,        // no display, no driver: said in SDL's or the loader's words, status 2
};

// From what SDL or the loader said and the error number the failing call left (0 for none).
// The libraries often say something else when an allocation fails inside them ("Couldn't find
// matching render driver", "x11 not available"), so the error number comes first.
StartFailure startFailureOf(std::string_view said, int error);

// Ends the program for a start that failed: out of memory as a bad_alloc, too many files with
// status 1, anything else with status 2 and the line made from what was said.
[[noreturn]] void endStart(std::string_view said, int error, const std::string& otherwise);

} // namespace zevra
