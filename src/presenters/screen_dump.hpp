#pragma once
// The screen written to files: an indexed PNG of the colour indices with the palette as shown,
// and the text of the 25 x 80 cells. The PNG's pixel shape (pHYs) makes viewers show it at 4:3.
// Each file is written whole under a temporary name in its folder and then renamed into place, so a
// reader finds the whole file or none.

#include "platform/program_exit.hpp"
#include "platform/screen.hpp"
#include "presenters/file_writer.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zevra {

// Both end the program with a one-line error when the file cannot be written (with keep, also
// when the path is taken); no file is left behind then.
void writeScreenPng(const std::string& path, const Screen& screen,
                    ExistingFile existing = ExistingFile::replace);
void writeScreenText(const std::string& path, const Screen& screen);
// Both, PATH.png and PATH.txt, as a pair: neither is put in place unless both were written whole,
// and when the second cannot be put in place the first is put back as it was. Two runs that
// write one pair at once put theirs in place one after the other, never mixed. With keep,
// neither replaces a file (FileNameTaken), and then neither is left. With Sync::withItsFolder
// they reach the disk with the folder's FolderSync.
void writeScreenDump(const std::string& path, const Screen& screen,
                     ExistingFile existing = ExistingFile::replace, Sync sync = Sync::eachFile);
// The text of the cells: 25 lines of exactly 80 characters. A cell shows its character until
// a drawing operation paints over it.
std::string screenText(const Screen& screen);

// A picture as shown: rows of 8-bit red, green and blue, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
// The picture under the name freeName gives, never over a file: when that name was taken while
// the picture was encoded, under the next name it gives then. Gives the path it took.
std::string writeRgbPngUnderFreeName(const RgbPicture& picture,
                                     const std::function<std::string()>& freeName);

} // namespace zevra
