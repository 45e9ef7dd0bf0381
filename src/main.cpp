// Reads the options, picks the presenter and starts the run.

#include "core/coach.hpp"
#include "core/game.hpp"
#include "options.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/stop_signals.hpp"
#include "presenters/window_module.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

using namespace zevra;

// Every message of the program is told here, in the one form messageLine gives it.
void tell(std::string_view reason) {
    std::cerr << messageLine(reason) << std::flush;
}

// A message of a run that ended, if it has one (a signal's has none).
void tell(const ProgramExit& exit) {
    if (*exit.what() != '\0') {
        tell(exit.what());
    }
}

[[noreturn]] void refuse(const std::string& message) {
    throw ProgramExit(exitStatus::usage, message);
}

// Which file a descriptor or a path is, so that a dump can be kept from overwriting the key
// script: device and inode; on Windows the volume's serial number and the file's 128-bit id,
// which standard input has too. Known only for a file on a disk.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> file{};
    bool known = false;
};

bool sameFile(const FileIdentity& one, const FileIdentity& other) {
#ifdef _WIN32
    // Wine gives a standard input redirected from a file the volume serial number 0: then the
    // file's id alone says which it is.
    const bool sameVolume = one.volume == other.volume || one.volume == 0 || other.volume == 0;
#else
    const bool sameVolume = one.volume == other.volume;
#endif
    return one.known && other.known && sameVolume && one.file == other.file;
}

#ifdef _WIN32
FileIdentity identityOf(HANDLE handle) {
    FILE_ID_INFO information{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandleEx(handle, FileIdInfo, &information, sizeof information) == 0) {
        return {};
    }
    FileIdentity identity{information.VolumeSerialNumber, {}, true};
    std::memcpy(identity.file.data(), information.FileId.Identifier, identity.file.size());
    return identity;
}

FileIdentity identityOf(int fd) {
    return identityOf(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

FileIdentity identityOf(const std::string& path) {
    // Opened for no access at all: only to ask which file it is.
    const HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity identity = identityOf(handle);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
    return identity;
}
#else
FileIdentity identityOf(const struct stat& status) {
    if (!S_ISREG(status.st_mode) || status.st_ino == 0) {
        return {};
    }
    FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), {}, true};
    const auto inode = static_cast<std::uint64_t>(status.st_ino);
    std::memcpy(identity.file.data(), &inode, sizeof inode);
    return identity;
}

FileIdentity identityOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? identityOf(status) : FileIdentity{};
}

FileIdentity identityOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? identityOf(status) : FileIdentity{};
}
#endif

// The key script, read piece by piece and checked as it comes, so that a bad or endless one is
// refused at once; the game starts only once the whole script is known to be good. Gives the
// keys and the script file's identity, so that no dump can overwrite it.
struct KeyScript {
    std::vector<Key> keys;
    FileIdentity file;
};

KeyScript readKeyScript(const std::optional<std::string>& path) {
    const bool fromStdin = !path || *path == "-";
    const std::string shownName = fromStdin ? "standard input" : *path;
#ifdef _WIN32
    // Bytes as they are: a text mode would take CR LF and Ctrl+Z for itself.
    if (fromStdin) {
        ::_setmode(STDIN_FILENO, _O_BINARY);
    }
    constexpr int openFlags = O_RDONLY | O_BINARY;
#else
    constexpr int openFlags = O_RDONLY | O_CLOEXEC;
#endif
    auto cannotRead = [&](int error) {
        refuse("cannot read key script " + shownName + ": " + std::strerror(error));
    };
    int fd = STDIN_FILENO;
    // A FIFO's open waits for its writer: a stop signal then ends the run as during the reads.
    while (!fromStdin && (fd = ::open(path->c_str(), openFlags)) < 0) {
        const int error = errno;
        stopIfSignalled();
        if (error != EINTR) {
            cannotRead(error);
        }
    }
    KeyScript script;
    script.file = identityOf(fd);
    KeyScriptParser parser;
    std::size_t total = 0;
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR && stopSignal() == 0) {
            continue;
        }
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        if (total > largestKeyScript) {
            if (!fromStdin) {
                ::close(fd);
            }
            refuse("key script " + shownName + " is larger than " +
                   std::to_string(largestKeyScript >> 20) + " MiB");
        }
        if (!parser.feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            break;
        }
    }
    if (!fromStdin) {
        ::close(fd);
    }
    stopIfSignalled();
    if (error != 0) {
        cannotRead(error);
    }
    auto parsed = parser.finish();
    if (const auto* bad = std::get_if<KeyScriptError>(&parsed)) {
        refuse(bad->message());
    }
    script.keys = std::get<std::vector<Key>>(std::move(parsed));
    return script;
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
    return status;
}

// Whether the program was started with its standard output closed (it then holds /dev/null).
bool standardOutputClosed = false;

// Help, version and --solve's answer go to standard output, which the user asked for: a
// closed standard output, or a write or a flush that fails, is an error, not success.
int printOut(const std::string& text) {
    int error = standardOutputClosed ? EBADF : 0;
    if (error == 0) {
        errno = 0;
        std::cout << text << std::flush;
        if (!std::cout || std::fflush(stdout) != 0) {
            error = errno != 0 ? errno : EIO;
        }
    }
    if (error != 0) {
        tell(std::string("cannot write to standard output: ") + std::strerror(error));
        return exitStatus::error;
    }
    return exitStatus::success;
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

// Memory that cannot be found ends the program with a message, never an abort: a bad_alloc that
// escapes where nothing can catch it (a noexcept function, a destructor), and a throw that
// finds no memory for the exception itself, which leaves terminate without an exception.
[[noreturn]] void endOnTerminate() {
    bool outOfMemory = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            outOfMemory = false;
        }
    }
    if (outOfMemory) {
        std::fputs("zevra: out of memory\n", stderr);
        std::_Exit(exitStatus::error);
    }
    std::abort();
}

// Put in place before every other initializer of the program's.
struct TerminateHandler {
    TerminateHandler() { std::set_terminate(endOnTerminate); }
} const terminateHandler __attribute__((init_priority(101)));

#ifndef _WIN32
// A closed standard descriptor would be taken by the next file opened, a script, a recording or
// a dump's temporary, and the program's messages would be written into it: /dev/null holds the
// place. Open gives the lowest free descriptor, so each lands where the closed one was.
bool holdStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            if (::open("/dev/null", O_RDWR) != fd) {
                return false;
            }
            standardOutputClosed = standardOutputClosed || fd == STDOUT_FILENO;
        }
    }
    return true;
}
#endif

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
