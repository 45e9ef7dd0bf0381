/*
 * Turns the command line into Options or an error message, and writes the usage text from the same
 * table, everyOption. parseOptions looks each argument up there, checks its value and hands it to
 * the entry's take function, which stores it or answers with a refusal. Whether the options fit
 * together is judged after the last one is read, so a run's option may come before the one that
 * starts the run. An entry's runs, startsRun and needs drive both those checks and the synopsis,
 * so editing an entry changes what is accepted and what the help says.
 */
#include "options.hpp"

#include "help_text.hpp"
#include "platform/console.hpp"
#include "presenters/window/window_module.hpp"
#include "version.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <type_traits>
#include <utility>
#include <vector>

namespace zevra {

namespace {

#ifdef _WIN32
constexpr std::string_view folderSeparators = "/\\";
#else
constexpr std::string_view folderSeparators = "/";
#endif

// A dump's name, to which .png and .txt are added: a name that ends in a separator, or is . or
// .., names a folder, and the files would be hidden ones in it or beside it.
bool namesAFolder(std::string_view path) {
    const std::size_t separator = path.find_last_of(folderSeparators);
    const std::string_view last = separator == path.npos ? path : path.substr(separator + 1);
    // "shots/" leaves an empty last part and "a/.." leaves "..", so both name folders; "a/shot"
    // leaves "shot" and passes.
    return last.empty() || last == "." || last == "..";
}

// The number, or nothing unless the entire text is one within the limits, both included.
// from_chars skips no spaces and takes no plus sign.
std::optional<long> wholeNumber(std::string_view text, long lowest, long highest) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops before the end of the text, and a number too big for a long sets the error, so
    // neither gets through as a shortened or clipped value.
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

using runs::headless;
using runs::solve;
using runs::window;
using Taken = std::optional<std::string>;

// What most options do with what they are given: a switch turned on, a text kept, a number kept.
template <auto field>
Taken turnOn(Options& options, std::string_view, long) {
    // The empty answer means the option was accepted; a string in its place would be the message
    // parseOptions refuses it with.
    options.*field = true;
    return {};
}

template <auto field>
Taken keepText(Options& options, std::string_view text, long) {
    options.*field = std::string(text);
    return {};
}

template <auto field>
Taken keepNumber(Options& options, std::string_view, long number) {
    auto& kept = options.*field;
    using Kept = std::remove_cvref_t<decltype(kept)>;
    // An optional field has a value_type: the number is cast to the type inside and the assignment
    // fills the optional, so even a 0 counts as given. A plain field is cast to its own type.
    if constexpr (requires { typename Kept::value_type; }) {
        kept = static_cast<typename Kept::value_type>(number);
    } else {
        kept = static_cast<Kept>(number);
    }
    return {};
}

// The window's options put what they are given straight into the window's settings.
template <auto field>
Taken keepForTheWindow(Options& options, std::string_view text, long number) {
    auto& kept = options.window.*field;
    using Kept = std::remove_cvref_t<decltype(kept)>;
    // Strings must be tested first: std::string has a value_type as well, char, so the next branch
    // would compile for it and keep the number as a single character.
    if constexpr (std::is_same_v<Kept, std::string>) {
        kept = std::string(text);
    } else if constexpr (requires { typename Kept::value_type; }) {
        kept = static_cast<typename Kept::value_type>(number);
    } else {
        kept = static_cast<Kept>(number);
    }
    return {};
}

// A window of its own size, or of a size asked for: not full screen.
Taken inAWindow(Options& options, std::string_view, long) {
    options.window.fullScreen = false;
    return {};
}

template <Options::Action action>
Taken askFor(Options& options, std::string_view, long) {
    // Of several such options the last one wins, as each overwrites the action: "--help --version"
    // shows the version.
    options.action = action;
    return {};
}

// Adding an option is one entry here, and what it does where the options are used.
constexpr auto everyOption = std::to_array<OptionSpec>({
    {.name = "--windowed",
     .help = "play in a window instead of full screen",
     .runs = window,
     .take = inAWindow},
    {.name = "--scale",
     .value = "N",
     .help = "a window of N x 640 by N x 480 pixels ({range}), as far as it fits",
     .runs = window,
     .numberIs = "a whole number",
     .lowest = 1,
     .highest = 16,
     .take = [](Options& o, std::string_view text, long number) -> Taken {
         // A scale means nothing in full screen, so "--scale 2" alone does what "--windowed
         // --scale 2" does.
         inAWindow(o, text, number);
         return keepForTheWindow<&WindowSettings::scale>(o, text, number);
     }},
    {.name = "--screenshot-dir",
     .value = "DIR",
     .help = "where F12 saves screenshots (default: the Pictures folder)",
     .runs = window,
     .take = keepForTheWindow<&WindowSettings::screenshotDirectory>},
    {.name = "--record",
     .value = "FILE",
     .help = "write every key of the game to FILE as a key script",
     .runs = window,
     .take = keepText<&Options::recordFile>},
    {.name = "--keys",
     .value = "FILE",
     .help = "the key script (default with --headless, or -: standard input)",
     .runs = window | headless,
     .take = keepText<&Options::keysFile>},
    {.name = "--key-delay",
     .value = "MS",
     .help = "in the window, play --keys back one key every MS ms (default {default})",
     .runs = window,
     .needs = "--keys",
     .numberIs = "a whole number of milliseconds",
     .lowest = 0,
     .highest = 60'000,
     .byDefault = defaultKeyDelayMs,
     .take = keepForTheWindow<&WindowSettings::keyDelayMs>},
    {.name = "--coach",
     .help = "say beside the picture whether the board can still be won",
     .runs = window,
     .take = turnOn<&Options::coach>},
    {.name = "--headless",
     .help = "play without a window: keys from a key script, screen to files",
     .runs = headless,
     .startsRun = "--headless",
     .take = turnOn<&Options::headless>},
    {.name = "--dump",
     .value = "PATH",
     .help = "at the end, write the screen to PATH.png and PATH.txt",
     .runs = headless,
     .take = [](Options& o, std::string_view text, long) -> Taken {
         // Refused while the arguments are read, so the player hears of it before a game is played
         // and not when the dump is due.
         if (namesAFolder(text)) {
             return "--dump takes a name for the files, not a folder: " + std::string(text);
         }
         o.dumpPath = std::string(text);
         return {};
     }},
    {.name = "--dump-each",
     .value = "DIR",
     .help = "write DIR/0001.png and .txt, 0002... at every wait for input",
     .runs = headless,
     .take = keepText<&Options::dumpEachDirectory>},
    {.name = "--dump-frames",
     .value = "DIR",
     .help = "write DIR/00001.png and .txt, ... for every picture shown",
     .runs = headless,
     .take = keepText<&Options::dumpFramesDirectory>},
    {.name = "--pauses",
     .value = "FILE",
     .help = "at the end, write each pause's length to FILE, in microseconds",
     .runs = headless,
     .take = keepText<&Options::pausesFile>},
    {.name = "--count-rate",
     .value = "N",
     .help = "how many counts of a pause make a second (default {default})",
     .runs = window | headless,
     .numberIs = "a whole number",
     .lowest = 1,
     .highest = 1'000'000'000,
     .byDefault = defaultCountRate,
     .take = keepNumber<&Options::countRate>},
    {.name = "--solve",
     .value = "N",
     .help = "how many ways there are to win with hole N ({range}) empty",
     .runs = solve,
     .startsRun = "--solve",
     .numberIs = "a hole number",
     .lowest = 1,
     .highest = 15,
     .take = keepNumber<&Options::solveHole>},
    {.name = "--as-keys",
     .help = "with --solve: print one won game as a key script instead",
     .runs = solve,
     .take = turnOn<&Options::asKeys>},
    {.name = "--help",
     .help = "show this help",
     .take = askFor<Options::Action::help>,
     .alias = "-h"},
    {.name = "--version", .help = "show the version", .take = askFor<Options::Action::version>},
});

// The entry for a name or its alias, or null. The pointer leads into the constant table, so it
// stays valid for the whole run and parseOptions can collect it.
const OptionSpec* optionNamed(std::string_view name) {
    const auto found =
        std::find_if(everyOption.begin(), everyOption.end(), [name](const auto& option) {
            // Without the test for an empty alias, an empty argument would match the first entry
            // that has none.
            return option.name == name || (!option.alias.empty() && option.alias == name);
        });
    return found == everyOption.end() ? nullptr : &*found;
}

void replace(std::string& text, std::string_view placeholder, const std::string& by) {
    // Replaces the first occurrence alone, and leaves a text without the placeholder as it is.
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), by);
    }
}

std::string withValue(const OptionSpec& option) {
    return std::string(option.name) + (option.value.empty() ? "" : " ") + std::string(option.value);
}

// "[--keys FILE [--key-delay MS]]": an option of the run, with those that need it inside.
std::string synopsisWord(const OptionSpec& option, unsigned run) {
    std::string word = "[";
    word += withValue(option);
    for (const OptionSpec& inner : everyOption) {
        // The run is tested too, so "--key-delay" appears inside "--keys" on the window's line but
        // not on the headless one. The recursion ends because no chain of needs in the table leads
        // back to its start.
        if (inner.needs == option.name && (inner.runs & run) != 0) {
            word += ' ';
            word += synopsisWord(inner, run);
        }
    }
    word += ']';
    return word;
}

// The synopsis, a line for each run and one for the options that ask for no run, wrapped
// under the first option.
std::string synopsis() {
    constexpr std::size_t width = 80;
    std::string text;
    auto addLine = [&](std::string line, const std::vector<std::string>& words) {
        // Both prefixes are seven characters wide, which keeps the program's name in one column on
        // all the lines.
        line.insert(0, text.empty() ? "usage: " : "       ");
        // The column of the first option: "usage: zevra" is 12 characters long, so options start
        // at column 13, counted from 0, and wrapped ones do too.
        const std::size_t indent = line.size() + 1;
        std::size_t lineStart = text.size();
        text += line;
        for (const std::string& word : words) {
            if (text.size() - lineStart + 1 + word.size() > width) {
                text += "\n";
                lineStart = text.size();
                // One space short of the indent, because the space put before each word below
                // makes up the rest.
                text += std::string(indent - 1, ' ');
            }
            text += ' ';
            text += word;
        }
        text += "\n";
    };
    for (const unsigned run : {window, headless, solve}) {
        std::string start = "zevra";
        std::vector<std::string> words;
        for (const OptionSpec& option : everyOption) {
            if ((option.runs & run) == 0) {
                continue;
            }
            // An option that starts the run is part of the command and stands without brackets.
            // One that needs another is left out here, since synopsisWord already puts it inside
            // the option it needs.
            if (!option.startsRun.empty()) {
                start += ' ';
                start += withValue(option);
            } else if (option.needs.empty()) {
                words.push_back(synopsisWord(option, run));
            }
        }
        addLine(start, words);
    }
    std::string instead;
    for (const OptionSpec& option : everyOption) {
        if (option.runs == 0) {
            instead += instead.empty() ? "" : " | ";
            instead += withValue(option);
        }
    }
    // The program's name goes in after the loop; had the text begun with it, the first option
    // would have got a " | " before it.
    instead.insert(0, "zevra ");
    addLine(instead, {});
    return text;
}

// Which run the options ask for, and the option that asks for it (none: the window's).
std::pair<unsigned, std::string_view> runAskedFor(const std::vector<const OptionSpec*>& given) {
    // With no option that starts a run, this stays the window's run with an empty name, and
    // parseOptions words its error by that emptiness.
    std::pair<unsigned, std::string_view> run{window, {}};
    for (const OptionSpec* option : given) {
        // --solve is asked for over --headless, which then has no meaning with it.
        if (!option->startsRun.empty() && (run.second.empty() || option->runs == solve)) {
            run = {option->runs, option->startsRun};
        }
    }
    return run;
}

// The one run's option that an option of no other needs: "--dump needs --headless".
std::string_view startOfRun(unsigned runs) {
    // Used when no option started a run, so the mask passed in lacks the window's bit. The first
    // entry that starts a run in the mask is the one to suggest.
    for (const OptionSpec& option : everyOption) {
        if (!option.startsRun.empty() && (option.runs & runs) != 0) {
            return option.name;
        }
    }
    return {};
}

} // namespace

// Shared by the help and the error for a bad number, so both state the limits that wholeNumber
// enforces.
std::string rangeText(const OptionSpec& option) {
    return std::to_string(option.lowest) + " to " + std::to_string(option.highest);
}

std::span<const OptionSpec> optionTable() {
    return everyOption;
}

std::string optionHelp(const OptionSpec& option) {
    std::string help(option.help);
    replace(help, "{range}", rangeText(option));
    replace(help, "{default}", option.byDefault ? std::to_string(*option.byDefault) : "");
    return help;
}

std::string usageText() {
    constexpr std::size_t helpColumn = 19;
    std::string text = synopsis() + "\n";
    for (const OptionSpec& option : everyOption) {
        std::string line = "  " + withValue(option);
        // "  --scale N" is 11 characters and gets 8 spaces up to column 19. "  --screenshot-dir
        // DIR" is 22, past the column, and gets two; subtracting there would wrap around to a huge
        // count.
        line += std::string(line.size() + 2 > helpColumn ? 2 : helpColumn - line.size(), ' ');
        text += line + optionHelp(option) + "\n";
    }
    return text + "\n" + withoutAKeyboardText();
}

WindowSettings windowSettingsFor(const Options& options) {
    return options.window;
}

std::string versionText() {
    return std::string("zevra ") + version + "\n";
}

// Stops at the first argument it cannot accept and returns that error alone; what was stored until
// then is dropped with the local Options.
std::variant<Options, OptionsError> parseOptions(std::span<const std::string_view> arguments) {
    Options parsed;
    std::vector<const OptionSpec*> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> attached;
        // Splits at the first equals sign, so "--dump=a=b" gives the value "a=b". A single-dash
        // name is not split: "-h=x" is looked up whole and is unknown.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            // The value must be cut out before the next line shortens the name and loses it.
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const OptionSpec* option = optionNamed(name);
        if (option == nullptr) {
            return OptionsError{"unknown option " + std::string(arguments[i])};
        }
        std::string_view text;
        long number = 0;
        if (option->value.empty()) {
            // Tests whether an equals sign was there, not whether text followed, so "--headless="
            // is refused like "--headless=1".
            if (attached) {
                return OptionsError{std::string(name) + " takes no value"};
            }
        } else {
            if (attached) {
                text = *attached;
            } else if (i + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like: "--dump --headless" names
                // the dump "--headless" and starts no headless run. Advancing i keeps it from
                // being read again as an option.
                text = arguments[++i];
            }
            // Catches a missing last value, an empty argument and "--keys=" alike, so a take
            // function of an option with a value never sees empty text.
            if (text.empty()) {
                return OptionsError{std::string(name) + " needs a value"};
            }
            if (!option->numberIs.empty()) {
                // For example, "--scale 17" ends in "--scale takes a whole number from 1 to 16,
                // not 17".
                const auto value = wholeNumber(text, option->lowest, option->highest);
                if (!value) {
                    return OptionsError{std::string(name) + " takes " +
                                        std::string(option->numberIs) + " from " +
                                        rangeText(*option) + ", not " + std::string(text)};
                }
                number = *value;
            }
        }
        // The value is stored at once, so an option given twice keeps the later one: "--scale 2
        // --scale 3" plays at 3.
        if (auto refused = option->take(parsed, text, number)) {
            return OptionsError{std::move(*refused)};
        }
        given.push_back(option);
    }
    // Help and version skip the checks between options, so "--dump x --help" shows the help. It
    // comes after the loop, so an unknown option or a bad value is still an error, even behind
    // --help.
    if (parsed.action != Options::Action::play) {
        return parsed;
    }
    // Each option given belongs to the run asked for, with what it needs.
    const auto [run, runOption] = runAskedFor(given);
    for (const OptionSpec* option : given) {
        // The run is tested before the needs: "--headless --key-delay 50" is told that the delay
        // has no meaning with --headless, not that it needs --keys, which would not help.
        if ((option->runs & run) == 0) {
            const std::string name(option->name);
            if (runOption.empty()) {
                return OptionsError{name + " needs " + std::string(startOfRun(option->runs))};
            }
            return OptionsError{name + " has no meaning with " + std::string(runOption)};
        }
        // Searches all the options given, so "--key-delay 50 --keys f" is as good as the other
        // order.
        if (!option->needs.empty() &&
            std::none_of(given.begin(), given.end(), [option](const OptionSpec* other) {
                return other->name == option->needs;
            })) {
            return OptionsError{std::string(option->name) + " needs " + std::string(option->needs)};
        }
    }
    // The take function of --solve keeps just the hole; the action is set here, once every option
    // has passed, and main chooses its branch by it.
    if (run == solve) {
        parsed.action = Options::Action::solve;
    }
    // A "-" is accepted when it is read, because --keys also belongs to the headless run, which
    // can take it; the run is known only now.
    if (run == window && parsed.keysFile && *parsed.keysFile == "-") {
        return OptionsError{"the window plays --keys from a file, not from standard input"};
    }
    return parsed;
}

} // namespace zevra
