#pragma once
// What the program holds to around its runs: its messages in one form, what it prints for the
// user on standard output (a failed write an error), the standard descriptors held open, and
// an end with a message for memory that cannot be found.

#include <string>
#include <string_view>

namespace zevra {

// Every message of the program is told here, in the one form messageLine gives it.
void tell(std::string_view reason);

// Help, version and --solve's answer go to standard output, which the user asked for: a
// closed standard output, or a write or a flush that fails, is an error, not success. The
// run's status.
int printOut(const std::string& text);

#ifndef _WIN32
// A closed standard descriptor would be taken by the next file opened, a script, a recording or
// a dump's temporary, and the program's messages would be written into it: /dev/null holds the
// place. False when /dev/null cannot be opened.
bool holdStandardDescriptors();
#endif

} // namespace zevra
