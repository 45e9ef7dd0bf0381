#pragma once
// The screen written to files: an indexed PNG of the colour indices with the palette as shown,
// and the text of the 25 x 80 cells. Each file is written whole under a temporary name in its
// folder and then renamed into place, so a reader finds the whole file or none.

#include "platform/screen.hpp"

#include <string>

namespace zevra {

// What becomes of a file already at the path: a dump replaces it; a screenshot never does.
enum class ExistingFile { replace, keep };

// Both end the program with a one-line error when the file cannot be written (with keep, also
// when the path is taken); no file is left behind then.
void writeScreenPng(const std::string& path, const Screen& screen,
                    ExistingFile existing = ExistingFile::replace);
void writeScreenText(const std::string& path, const Screen& screen);
// The text of the cells: 25 lines of exactly 80 characters. A cell shows its character until
// a drawing operation paints over it.
std::string screenText(const Screen& screen);

// Writes a whole file through a temporary in the same folder; a failure throws the error that
// ends the program, with no file left.
void writeFileWhole(const std::string& path, const std::string& contents,
                    ExistingFile existing = ExistingFile::replace);

} // namespace zevra
