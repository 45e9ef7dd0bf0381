#include "options.hpp"

#include "version.hpp"

#include <charconv>

namespace zevra {

namespace {

constexpr long largestCountRate = 1'000'000'000;
constexpr int largestScale = 16;
constexpr long largestKeyDelay = 60'000;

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
    return last.empty() || last == "." || last == "..";
}

std::optional<long> wholeNumber(std::string_view text, long lowest, long highest) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string usageText() {
    return "usage: zevra [--windowed] [--scale N] [--screenshot-dir DIR] [--record FILE]\n"
           "             [--keys FILE [--key-delay MS]] [--count-rate N]\n"
           "       zevra --headless [--keys FILE] [--dump PATH] [--dump-each DIR] "
           "[--dump-frames DIR]\n"
           "                        [--count-rate N]\n"
           "       zevra --solve N [--as-keys]\n"
           "       zevra --help | --version\n"
           "\n"
           "  --windowed       play in a window instead of full screen\n"
           "  --scale N        a window of N x 640 by N x 480 pixels (1 to 16), as far as it fits\n"
           "  --screenshot-dir DIR  where F12 saves screenshots (default: the Pictures folder)\n"
           "  --record FILE    write every key of the game to FILE as a key script\n"
           "  --key-delay MS   in the window, play --keys back one key every MS ms (default " +
           std::to_string(defaultKeyDelayMs) + ")\n" +
           "  --coach          the window's title bar says whether the board can still be won\n"
           "  --count-rate N   how many counts of a pause make a second (default 20000)\n"
           "  --headless       play without a window: keys from a key script, screen to files\n"
           "  --keys FILE      the key script (default with --headless, or -: standard input)\n"
           "  --dump PATH      at the end, write the screen to PATH.png and PATH.txt\n"
           "  --dump-each DIR  write DIR/0001.png and .txt, 0002... at every wait for input\n"
           "  --dump-frames DIR  write DIR/00001.png and .txt, ... for every picture shown\n"
           "  --solve N        how many ways there are to win with hole N (1 to 15) empty\n"
           "  --as-keys        with --solve: print one won game as a key script instead\n"
           "  --help           show this help\n"
           "  --version        show the version\n";
}

WindowSettings windowSettingsFor(const Options& options) {
    WindowSettings settings;
    settings.fullScreen = !options.windowed && !options.scale;
    settings.scale = options.scale;
    settings.screenshotDirectory = options.screenshotDirectory.value_or("");
    settings.keyDelayMs = options.keyDelayMs.value_or(defaultKeyDelayMs);
    return settings;
}

std::string versionText() {
    return std::string("zevra ") + version + "\n";
}

std::variant<Options, OptionsError> parseOptions(std::span<const std::string_view> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> attached;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        auto value = [&]() -> std::optional<std::string_view> {
            if (attached) {
                return attached;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            return std::nullopt;
        };
        const bool takesValue = name == "--keys" || name == "--dump" || name == "--dump-each" ||
                                name == "--dump-frames" || name == "--count-rate" ||
                                name == "--scale" || name == "--screenshot-dir" ||
                                name == "--record" || name == "--key-delay" || name == "--solve";
        if (!takesValue && attached) {
            return OptionsError{std::string(name) + " takes no value"};
        }
        if (name == "--help" || name == "-h") {
            options.action = Options::Action::help;
        } else if (name == "--version") {
            options.action = Options::Action::version;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--windowed") {
            options.windowed = true;
        } else if (name == "--coach") {
            options.coach = true;
        } else if (name == "--as-keys") {
            options.asKeys = true;
        } else if (takesValue) {
            const auto text = value();
            if (!text || text->empty()) {
                return OptionsError{std::string(name) + " needs a value"};
            }
            if (name == "--keys") {
                options.keysFile = std::string(*text);
            } else if (name == "--dump") {
                if (namesAFolder(*text)) {
                    return OptionsError{"--dump takes a name for the files, not a folder: " +
                                        std::string(*text)};
                }
                options.dumpPath = std::string(*text);
            } else if (name == "--dump-each") {
                options.dumpEachDirectory = std::string(*text);
            } else if (name == "--dump-frames") {
                options.dumpFramesDirectory = std::string(*text);
            } else if (name == "--screenshot-dir") {
                options.screenshotDirectory = std::string(*text);
            } else if (name == "--record") {
                options.recordFile = std::string(*text);
            } else if (name == "--key-delay") {
                const auto delay = wholeNumber(*text, 0, largestKeyDelay);
                if (!delay) {
                    return OptionsError{"--key-delay takes a whole number of milliseconds from "
                                        "0 to " +
                                        std::to_string(largestKeyDelay) + ", not " +
                                        std::string(*text)};
                }
                options.keyDelayMs = static_cast<int>(*delay);
            } else if (name == "--solve") {
                const auto hole = wholeNumber(*text, 1, 15);
                if (!hole) {
                    return OptionsError{"--solve takes a hole number from 1 to 15, not " +
                                        std::string(*text)};
                }
                options.action = Options::Action::solve;
                options.solveHole = static_cast<int>(*hole);
            } else if (name == "--count-rate") {
                options.countRate = wholeNumber(*text, 1, largestCountRate);
                if (!options.countRate) {
                    return OptionsError{"--count-rate takes a whole number from 1 to " +
                                        std::to_string(largestCountRate) + ", not " +
                                        std::string(*text)};
                }
            } else {
                const auto scale = wholeNumber(*text, 1, largestScale);
                if (!scale) {
                    return OptionsError{"--scale takes a whole number from 1 to " +
                                        std::to_string(largestScale) + ", not " +
                                        std::string(*text)};
                }
                options.scale = static_cast<int>(*scale);
            }
        } else {
            return OptionsError{"unknown option " + std::string(arguments[i])};
        }
    }
    if (options.asKeys && options.action != Options::Action::solve) {
        return OptionsError{"--as-keys needs --solve"};
    }
    if (options.headless && options.coach) {
        return OptionsError{"--coach has no meaning with --headless"};
    }
    if (!options.headless &&
        (options.dumpPath || options.dumpEachDirectory || options.dumpFramesDirectory)) {
        return OptionsError{"--dump, --dump-each and --dump-frames need --headless"};
    }
    if (options.headless && (options.windowed || options.scale || options.screenshotDirectory ||
                             options.recordFile || options.keyDelayMs)) {
        return OptionsError{"--windowed, --scale, --screenshot-dir, --record and --key-delay "
                            "have no meaning with --headless"};
    }
    if (options.keyDelayMs && !options.keysFile) {
        return OptionsError{"--key-delay needs --keys"};
    }
    if (!options.headless && options.keysFile && *options.keysFile == "-") {
        return OptionsError{"the window plays --keys from a file, not standard input"};
    }
    return options;
}

} // namespace zevra
