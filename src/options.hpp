#pragma once
// The command line: the table of options, which the parser, the checks of what goes together,
// the help and the window's settings are all made from.

#include "presenters/window/window_module.hpp"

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
    std::optional<std::string> pausesFile;
    std::optional<long> countRate;
    // What the window is asked for: the window's options put their values here as they are
    // read (full screen unless --windowed or --scale).
    WindowSettings window;
    std::optional<std::string> recordFile;
    bool coach = false;  // the window's title bar says what the board can come to
    int solveHole = 0;   // --solve: the hole left empty at the start
    bool asKeys = false; // --solve prints a won game as a key script
};

// The runs an option belongs to, as bits: a run in the window, a headless run, --solve. An
// option of none of them (--help) asks for something instead of a run.
namespace runs {
inline constexpr unsigned window = 1;
inline constexpr unsigned headless = 2;
inline constexpr unsigned solve = 4;
} // namespace runs

// One option, all that is known of it.
struct OptionSpec {
    std::string_view name{};      // "--scale"
    std::string_view value{};     // what the help calls its value ("N"); empty: a switch
    std::string_view help{};      // its line in --help; {range} and {default} stand for those
    unsigned runs = 0;            // the runs that take it
    std::string_view startsRun{}; // the run it asks for (--headless), if it names one
    std::string_view needs{};     // an option it means nothing without
    std::string_view numberIs{};  // a number's kind ("a hole number"); empty: not a number
    long lowest = 0;              // a number's range
    long highest = 0;
    std::optional<long> byDefault{}; // what a number is when it is not given
    // Puts the value (and the number it is) into the options, or says why it cannot.
    std::optional<std::string> (*take)(Options& options, std::string_view text,
                                       long number) = nullptr;
    std::string_view alias{}; // another name it answers to ("-h")
};

// Every option, in the order of the help, the manual and the README.
std::span<const OptionSpec> optionTable();
// The option's help line with its range and its default written in.
std::string optionHelp(const OptionSpec& option);
// A number's range as the help and the refusals write it ("1 to 16").
std::string rangeText(const OptionSpec& option);

struct OptionsError {
    std::string message;
};

std::variant<Options, OptionsError> parseOptions(std::span<const std::string_view> arguments);
// What the window is asked for: the window's settings as its options left them, the defaults
// of what was not given. The key script to play back is the caller's to read.
WindowSettings windowSettingsFor(const Options& options);
std::string usageText();
std::string versionText();

} // namespace zevra
