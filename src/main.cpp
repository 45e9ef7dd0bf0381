// Reads the options, picks the presenter and starts the run.

#include "core/game.hpp"
#include "options.hpp"
#include "platform/headless_presenter.hpp"
#include "platform/key_script.hpp"
#include "platform/program_exit.hpp"
#include "platform/screen_dump.hpp"
#include "platform/window_module.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace zevra;

// The whole key script, read before the game starts so that a bad one is refused at once.
std::optional<std::string> readKeyScript(const std::optional<std::string>& path) {
    const bool fromStdin = !path || *path == "-";
    std::FILE* file = fromStdin ? stdin : std::fopen(path->c_str(), "rb");
    const std::string shownName = fromStdin ? "standard input" : *path;
    if (file == nullptr) {
        std::cerr << "zevra: cannot read key script " << shownName << ": " << std::strerror(errno)
                  << "\n";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    if (!fromStdin) {
        std::fclose(file);
    }
    if (failed) {
        std::cerr << "zevra: cannot read key script " << shownName << ": " << std::strerror(error)
                  << "\n";
        return std::nullopt;
    }
    return text;
}

int runHeadless(const Options& options) {
    const auto script = readKeyScript(options.keysFile);
    if (!script) {
        return exitStatus::usage;
    }
    auto keys = parseKeyScript(*script);
    if (const auto* error = std::get_if<KeyScriptError>(&keys)) {
        std::cerr << "zevra: " << error->message() << "\n";
        return exitStatus::usage;
    }
    HeadlessPresenter presenter(std::get<std::vector<Key>>(std::move(keys)),
                                options.dumpEachDirectory);
    Console console(presenter, options.countRate.value_or(defaultCountRate));
    Game game(console);
    int status = exitStatus::success;
    std::string message;
    try {
        game.play();
    } catch (const ProgramExit& exit) {
        status = exit.status();
        message = exit.what();
    }
    if (options.dumpPath) {
        try {
            writeScreenPng(*options.dumpPath + ".png", console.screen());
            writeScreenText(*options.dumpPath + ".txt", console.screen());
        } catch (const ProgramExit& exit) {
            if (!message.empty()) {
                std::cerr << message << "\n";
            }
            status = exit.status();
            message = exit.what();
        }
    }
    if (!message.empty()) {
        std::cerr << message << "\n";
    }
    return status;
}

int runWindowed(const Options& options) {
    int status = exitStatus::success;
    try {
        const auto presenter =
            loadWindowPresenter(WindowSettings{!options.windowed && !options.scale, options.scale});
        Console console(*presenter, options.countRate.value_or(defaultCountRate));
        Game game(console);
        game.play();
    } catch (const ProgramExit& exit) {
        if (*exit.what() != '\0') {
            std::cerr << exit.what() << "\n";
        }
        status = exit.status();
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = parseOptions(arguments);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "zevra: " << error->message << "\n" << usageText();
        return exitStatus::usage;
    }
    const Options& options = std::get<Options>(parsed);
    switch (options.action) {
    case Options::Action::help:
        std::cout << usageText();
        return exitStatus::success;
    case Options::Action::version:
        std::cout << versionText();
        return exitStatus::success;
    case Options::Action::play:
        break;
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}
