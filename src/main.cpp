// Reads the options, picks the presenter and starts the run.

#include "core/coach.hpp"
#include "core/game.hpp"
#include "options.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/stop_signals.hpp"
#include "presenters/window/window_module.hpp"
#include "program_setup.hpp"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace zevra;
using zevra::tell;

// A message of a run that ended, if it has one (a signal's has none).
void tell(const ProgramExit& exit) {
    if (*exit.what() != '\0') {
        tell(exit.what());
    }
}

[[noreturn]] void refuse(const std::string& message) {
    throw ProgramExit(exitStatus::usage, message);
}

// The files a run writes at its end take no one's place: not the key script it plays, not a
// frame of its own, not each other's (the pauses in place of the dump's text).
void checkOutputsTakeNoPlace(const Options& options, const KeyScript& script) {
    struct Output {
        std::string option; // as the player wrote it: "--dump shot"
        std::string file;   // the file itself: shot.png
    };
    std::vector<Output> outputs;
    if (options.dumpPath) {
        for (const char* extension : {".png", ".txt"}) {
            outputs.push_back({"--dump " + *options.dumpPath, *options.dumpPath + extension});
        }
    }
    if (options.pausesFile) {
        outputs.push_back({"--pauses " + *options.pausesFile, *options.pausesFile});
    }
    const struct {
        const std::optional<std::string>& directory;
        const char* option;
        int digits;
    } frameFolders[] = {{options.dumpEachDirectory, "--dump-each", dumpEachDigits},
                        {options.dumpFramesDirectory, "--dump-frames", dumpFramesDigits}};
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        if (sameFile(script.file, identityOf(output->file))) {
            refuse(output->option + " would overwrite the key script " + output->file);
        }
        for (const auto& folder : frameFolders) {
            if (folder.directory &&
                takesAFramesPlace(output->file, *folder.directory, folder.digits)) {
                refuse(output->option + " would take the place of a frame of " + folder.option +
                       " " + *folder.directory);
            }
        }
        // The pauses come after the dump's pair, so it is they that name the dump's file.
        for (auto earlier = outputs.begin(); earlier != output; ++earlier) {
            if (earlier->option != output->option && samePath(output->file, earlier->file)) {
                refuse(output->option + " is one of the files of " + earlier->option);
            }
        }
    }
}

int runHeadless(const Options& options) {
    catchStopSignals();
    try {
        KeyScript script = readKeyScript(options.keysFile);
        checkOutputsTakeNoPlace(options, script);
        if (options.dumpEachDirectory) {
            prepareFrameDirectory(*options.dumpEachDirectory, dumpEachDigits);
        }
        if (options.dumpFramesDirectory) {
            prepareFrameDirectory(*options.dumpFramesDirectory, dumpFramesDigits);
        }
        HeadlessPresenter presenter(std::move(script.keys), options.dumpEachDirectory,
                                    options.dumpFramesDirectory);
        if (options.pausesFile) {
            presenter.keepEveryPauseLength();
        }
        Console console(presenter, options.countRate.value_or(defaultCountRate));
        Game game(console);
        int status = exitStatus::success;
        try {
            game.play();
        } catch (const ProgramExit& exit) {
            status = exit.status();
            tell(exit);
        }
        // The screen at every exit, a signal's too; the dump's own failure is told after the
        // run's.
        if (options.dumpPath) {
            writeScreenDump(*options.dumpPath, console.screen());
        }
        if (options.pausesFile) {
            writeFileWhole(*options.pausesFile, pauseLengthsText(presenter.pauseLengths()));
        }
        // The frames on the disk before the run's end is told: one the disk lost fails the run.
        presenter.syncFrames();
        return status;
    } catch (const ProgramExit& exit) {
        tell(exit);
        // A signal while the script was read: the screen was still blank.
        if (exit.status() > 128 && options.dumpPath) {
            try {
                writeScreenDump(*options.dumpPath, Screen{});
            } catch (const ProgramExit& dumpFailed) {
                tell(dumpFailed);
                return dumpFailed.status();
            }
        }
        return exit.status();
    }
}

int runWindowed(const Options& options) {
    // A stop signal while the key script is read ends the run, as in a headless run.
    catchStopSignals();
    int status = exitStatus::success;
    try {
        WindowSettings settings = windowSettingsFor(options);
        if (options.keysFile) {
            settings.playback = readKeyScript(options.keysFile).keys;
            settings.playbackName = *options.keysFile;
        }
        if (options.recordFile) {
            KeyRecording::refuseIfTaken(*options.recordFile);
        }
        // Until the window is up a stop signal ends the run at once: it cannot be taken for
        // the player's N, and a display that never answers cannot keep it waiting.
        answerStopSignals(StopAnswer::atOnce);
        const auto presenter = loadWindowPresenter(settings);
        // Made once the window is up: a start that fails, however it fails, leaves no
        // recording behind.
        std::optional<KeyRecording> recording;
        if (options.recordFile) {
            recording.emplace(*options.recordFile);
        }
        Console console(*presenter, options.countRate.value_or(defaultCountRate));
        if (recording) {
            console.onKeyReceived([&recording](Key key) { recording->record(key); });
        }
        Game game(console);
        if (options.coach) {
            coachGame(game, console);
        }
        game.play();
    } catch (const ProgramExit& exit) {
        tell(exit);
        status = exit.status();
    }
    // The window is gone, and its display with it: the alarm that ends a run whose display froze
    // is taken back.
    answerStopSignals(StopAnswer::atAStop);
    return status;
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = parseOptions(arguments);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        tell(error->message);
        std::cerr << "Try 'zevra --help'.\n" << std::flush;
        return exitStatus::usage;
    }
    const auto& options = std::get<Options>(parsed);
    switch (options.action) {
    case Options::Action::help:
        return printOut(usageText());
    case Options::Action::version:
        return printOut(versionText());
    case Options::Action::solve:
        return printOut(options.asKeys ? bestGameKeys(options.solveHole)
                                       : solveReport(options.solveHole));
    case Options::Action::play:
        break;
    }
#ifndef _WIN32
    // Our own messages to a reader that went away (`2>&1 | head`) must not end the run before
    // its dump or recording is whole: a broken pipe is a failed write, told as nothing.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const int status = options.headless ? runHeadless(options) : runWindowed(options);
    // A stop signal that came at the very end, while the last dump was written or the window
    // closed, is the run's end all the same.
    const int signal = stopSignal();
    return signal != 0 ? 128 + signal : status;
}

} // namespace

int main(int argc, char** argv) {
    try {
#ifndef _WIN32
        // A file grown past the size limit (ulimit -f) is a write that fails with EFBIG, told
        // and cleaned up as any failed write, never a kill that leaves temporaries behind.
        std::signal(SIGXFSZ, SIG_IGN);
        if (!holdStandardDescriptors()) {
            tell("cannot open /dev/null");
            return exitStatus::error;
        }
#else
        // A windows program has no console of its own: started from one, it writes to that
        // console, unless its output already goes somewhere.
        if (GetStdHandle(STD_ERROR_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
            std::freopen("CONOUT$", "w", stdout);
            std::freopen("CONOUT$", "w", stderr);
        }
#endif
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("zevra: out of memory\n", stderr);
        return exitStatus::error;
    } catch (const std::exception& error) {
        // Whatever a library threw that nothing of ours expected: a line, never an abort.
        std::fputs("zevra: ", stderr);
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
        return exitStatus::error;
    }
}
