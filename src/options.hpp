#pragma once
// The command line.

#include "presenters/window_module.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zevra {

struct Options {
    enum class Action { play, help, version, solve };
    Action action = Action::play;
    bool headless = false;
    std::optional<std::string> keysFile; // "-" or none: standard input
    std::optional<std::string> dumpPath;
    std::optional<std::string> dumpEachDirectory;
    std::optional<std::string> dumpFramesDirectory;
    std::optional<long> countRate;
    bool windowed = false;
    std::optional<int> scale;
    std::optional<std::string> screenshotDirectory;
    std::optional<std::string> recordFile;
    std::optional<int> keyDelayMs; // a key script played back in the window
    bool coach = false;            // the window's title bar says what the board can come to
    int solveHole = 0;             // --solve: the hole left empty at the start
    bool asKeys = false;           // --solve prints a won game as a key script
};

struct OptionsError {
    std::string message;
};

std::variant<Options, OptionsError> parseOptions(std::span<const std::string_view> arguments);
// What the window is asked for: full screen unless --windowed or --scale, and the defaults of
// what was not given. The key script to play back is the caller's to read.
WindowSettings windowSettingsFor(const Options& options);
std::string usageText();
std::string versionText();

} // namespace zevra
