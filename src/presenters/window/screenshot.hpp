#pragma once
// Screenshots: the picture as seen, saved under a name of its time that takes no file's place.
// Whatever goes wrong is told, never thrown: a screenshot never ends the game.

#include "presenters/screen_dump.hpp"

#include <ctime>
#include <functional>
#include <string>

namespace zevra {

// zevra-YYYYMMDD-HHMMSS, the local time of that moment.
std::string screenshotStamp(std::time_t when);

// STAMP.png in the folder (empty, or ending in a separator), or STAMP-2.png, STAMP-3.png ...
// when that is taken. Throws ProgramExit when the folder cannot be looked in.
std::string freeScreenshotName(const std::string& folder, const std::string& stamp);

// Saves the picture into the folder asked for (made, with its parents, when it is not there;
// empty: the desktop's pictures folder, else the working folder) and gives the line that tells how
// it went: "Screenshot saved: PATH", PATH whole and with the platform's separator, or "No
// screenshot: WHY".
std::string saveScreenshot(const std::string& askedFolder,
                           const std::function<RgbPicture()>& pictureAsSeen);

// Where screenshots go: the folder asked for, else the desktop's pictures folder
// ($XDG_PICTURES_DIR, then ~/.config/user-dirs.dirs), else ~/Pictures when it exists, else the
// working folder ("").
std::string screenshotFolder(const std::string& asked);

} // namespace zevra
