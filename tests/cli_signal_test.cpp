// The headless runner stopped by signals at each moment of a run, and started with its
// standard descriptors closed: the real program, its statuses and its dumps.
#include "support/png_reader.hpp"
#include "support/program_run.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::slurp;

// The program started in dir with a pipe for its standard input that stays open until
// finish(), so that a run waiting for keys waits; closedDescriptor, if any, is closed. The
// command is the program and its arguments, or a tool that runs the program.
struct StartedRun {
    pid_t pid = -1;
    int feed = -1; // the pipe's writing end
};

std::vector<std::string> zevra(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{ZEVRA_BINARY};
    command.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        command.push_back(argument);
    }
    return command;
}

StartedRun start(const fs::path& dir, const std::vector<std::string>& command,
                 int closedDescriptor = -1) {
    int feed[2];
    if (::pipe(feed) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(feed[0], STDIN_FILENO);
        ::close(feed[0]);
        ::close(feed[1]);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            ::signal(signal, SIG_DFL);
        }
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& argument : command) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        if (closedDescriptor >= 0) {
            ::close(closedDescriptor);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(feed[0]);
    return {child, feed[1]};
}

// Waits for the run's end; its raw wait status.
int finish(StartedRun& started) {
    int raw = 0;
    ::waitpid(started.pid, &raw, 0);
    ::close(started.feed);
    return raw;
}

// A run stopped by a signal: the program itself ends (it is not killed by the signal), with
// 128 + the signal and a whole dump of the screen as it was.
int runAndSignal(const fs::path& dir, const std::vector<std::string>& arguments, int signal,
                 std::chrono::milliseconds after) {
    StartedRun started = start(dir, zevra(arguments));
    const std::string keys = "5\n";
    EXPECT_EQ(::write(started.feed, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::this_thread::sleep_for(after);
    ::kill(started.pid, signal);
    return finish(started);
}

TEST_F(CliTest, NoFileOfOursTakesTheStandardDescriptors) {
    // Opened onto a closed standard error, a script or a recording would take the program's
    // messages, and a dump's temporary the messages' bytes.
    ASSERT_EQ(::mkfifo((dir / "keys").c_str(), 0600), 0);
    for (const int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        StartedRun started = start(dir, zevra({"--headless", "--keys", "keys"}), closed);
        // Opened once the program has opened its end: then it reads its script.
        const int script = ::open((dir / "keys").c_str(), O_WRONLY);
        ASSERT_GE(script, 0);
        const fs::path standard =
            fs::path("/proc") / std::to_string(started.pid) / "fd" / std::to_string(closed);
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(standard, error), "/dev/null") << "descriptor " << closed;
        const std::string keys = "5\n0\nn";
        EXPECT_EQ(::write(script, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        ::close(script);
        const int raw = finish(started);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "descriptor " << closed;
    }
}

// Standard error a pipe whose reader went away (`2>&1 | :`): the run's message cannot be told,
// and the run still ends as it would have, its dump whole.
TEST_F(CliTest, ABrokenPipeOnStandardErrorKeepsTheDump) {
    std::ofstream(dir / "s.keys") << "5\n";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        ::execl(ZEVRA_BINARY, ZEVRA_BINARY, "--headless", "--keys", "s.keys", "--dump", "d",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 3) << "status " << raw;
    EXPECT_TRUE(testing::readIndexedPng((dir / "d.png").string())) << "no picture";
    EXPECT_NE(slurp(dir / "d.txt").find("enter number of block to move from"), std::string::npos);
}

// A stop signal at one moment of a headless run.
struct StopSignalCase {
    std::string what;
    int signal;
    std::vector<std::string> arguments;
    std::string keys;             // on standard input, which stays open until the signal
    std::string screenShows = ""; // in the dump's text; empty: the blank screen
    bool defaultAction = false;   // the signal kills the program, as it should
    // A system call at whose first call strace sends the signal, the keys' pipe closed so that
    // the game ends; empty: the signal comes 400 ms after the start, the pipe open.
    std::string sentAt = "";
};

// The program run by strace, which sends signal at the first call of systemCall. LeakSanitizer
// cannot work under a tracer.
std::vector<std::string> signalledAt(const std::string& systemCall, int signal,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {
        "env",    "ASAN_OPTIONS=detect_leaks=0",
        "strace", "-qq",
        "-o",     "/dev/null",
        "-e",     "trace=" + systemCall,
        "-e",     "inject=" + systemCall + ":signal=" + std::to_string(signal) + ":when=1"};
    const std::vector<std::string> program = zevra(arguments);
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

TEST_F(CliTest, AStopSignalEndsAHeadlessRunWithItsDump) {
    ASSERT_EQ(::mkfifo((dir / "silent").c_str(), 0600), 0);
    const std::vector<std::string> dump = {"--headless", "--dump", "shot"};
    auto with = [&dump](std::vector<std::string> more) {
        more.insert(more.begin(), dump.begin(), dump.end());
        return more;
    };
    const StopSignalCase cases[] = {
        {"SIGINT while the script is read", SIGINT, dump, "5\n"},
        {"SIGTERM while the script is read", SIGTERM, dump, "5\n"},
        {"SIGHUP, the terminal closed", SIGHUP, dump, "5\n"},
        {"SIGQUIT, which asks for a core dump", SIGQUIT, dump, "5\n", "", true},
        {"SIGTERM while the last dump is put in place", SIGTERM, dump, "5\n0\nn",
         "Play again <Y> or <N>", false, "rename"},
        {"SIGTERM while a script FIFO waits for its writer", SIGTERM, with({"--keys", "silent"}),
         ""},
    };
    std::string blankScreen;
    for (int row = 0; row < 25; ++row) {
        blankScreen += std::string(80, ' ') + "\n";
    }
    for (const StopSignalCase& c : cases) {
        fs::remove(dir / "shot.png");
        fs::remove(dir / "shot.txt");
        StartedRun started =
            start(dir, c.sentAt.empty() ? zevra(c.arguments)
                                        : signalledAt(c.sentAt, c.signal, c.arguments));
        EXPECT_EQ(::write(started.feed, c.keys.data(), c.keys.size()),
                  static_cast<ssize_t>(c.keys.size()));
        if (c.sentAt.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            ::kill(started.pid, c.signal);
        } else {
            ::close(std::exchange(started.feed, -1));
        }
        const int raw = finish(started);
        if (c.defaultAction) {
            EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == c.signal) << c.what << ": " << raw;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(raw)) << c.what << ": killed by the signal, not ended by the program";
        EXPECT_EQ(WEXITSTATUS(raw), 128 + c.signal) << c.what;
        EXPECT_TRUE(testing::readIndexedPng((dir / "shot.png").string())) << c.what << ": no dump";
        const std::string text = slurp(dir / "shot.txt");
        if (c.screenShows.empty()) {
            EXPECT_TRUE(text == blankScreen) << c.what << ": not the blank screen: " << text.size();
        } else {
            EXPECT_NE(text.find(c.screenShows), std::string::npos) << c.what << ": " << text;
        }
    }
}

TEST_F(CliTest, ASignalAtAnyMomentIsNeverSuccess) {
    // A long game of refused sources, a frame at every prompt.
    std::string keys = "5\n";
    for (int i = 0; i < 2000; ++i) {
        keys += "1\n";
    }
    std::ofstream(dir / "long.txt") << keys << "0\nn";
    for (int ms = 0; ms <= 50; ms += 5) {
        fs::remove_all(dir / "frames");
        const int raw = runAndSignal(
            dir, {"--headless", "--keys", "long.txt", "--dump", "shot", "--dump-each", "frames"},
            SIGTERM, std::chrono::milliseconds(ms));
        // Before the program's first instruction only the default action can answer.
        const bool ended = WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGTERM;
        const bool killed = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM;
        EXPECT_TRUE(ended || killed) << "signal after " << ms << " ms: status " << raw;
        if (ended) {
            EXPECT_TRUE(testing::readIndexedPng((dir / "shot.png").string())) << ms << " ms";
        }
        // No frame is left half written.
        if (fs::exists(dir / "frames")) {
            for (const auto& entry : fs::directory_iterator(dir / "frames")) {
                EXPECT_NE(entry.path().filename().string()[0], '.') << ms << " ms";
                if (entry.path().extension() == ".png") {
                    EXPECT_TRUE(testing::readIndexedPng(entry.path().string()))
                        << entry.path() << " after " << ms << " ms";
                }
            }
        }
    }
}

// The window reads its key script before it opens: a FIFO whose writer never comes, or never
// writes, must still let SIGINT and SIGTERM end the run. No display is needed to see it.
TEST_F(CliTest, ASignalWhileTheWindowsScriptWaitsEndsTheRun) {
    const fs::path fifo = dir / "silent.keys";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool writerOpen : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            // A writer that holds the FIFO open and writes nothing: the open returns, the read
            // waits.
            const int writer = writerOpen ? ::open(fifo.c_str(), O_RDWR) : -1;
            const pid_t child = ::fork();
            if (child == 0) {
                ::signal(SIGINT, SIG_DFL);
                ::signal(SIGTERM, SIG_DFL);
                ::execl(ZEVRA_BINARY, ZEVRA_BINARY, "--windowed", "--keys", fifo.c_str(),
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(child, signal);
            int raw = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (::waitpid(child, &raw, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(child, SIGKILL);
                    ::waitpid(child, &raw, 0);
                    ADD_FAILURE() << "the signal was not answered: the run hung";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (writer >= 0) {
                ::close(writer);
            }
            EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + signal)
                << (writerOpen ? "a silent writer" : "no writer") << ", signal " << signal
                << ": status " << raw;
        }
    }
}

// A display that takes the connection and never answers (a server stopped, or this silent
// listener as DISPLAY=127.0.0.1:N): the display's libraries wait on it for ever, and a stop
// signal must still end the run, with its status and no recording left behind.
TEST_F(CliTest, AStopSignalEndsAStartWhoseDisplayNeverAnswers) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int display = -1;
    for (int n = 64; n < 400 && display < 0; ++n) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) {
            display = n;
        }
    }
    ASSERT_GE(display, 0) << "no free display port";
    ASSERT_EQ(::listen(listener, 4), 0);
    // Waits for the descriptor to be readable, for as long as a loaded machine may take, unless
    // the run (its pidfd) ends first.
    const auto readable = [](int fd, int run) {
        pollfd ready[] = {{fd, POLLIN, 0}, {run, POLLIN, 0}};
        return ::poll(ready, 2, 120'000) > 0 && (ready[0].revents & POLLIN) != 0;
    };
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("DISPLAY", ("127.0.0.1:" + std::to_string(display)).c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("XDG_RUNTIME_DIR");
            ::signal(signal, SIG_DFL);
            if (::chdir(dir.c_str()) != 0) {
                ::_exit(126);
            }
            ::execl(ZEVRA_BINARY, ZEVRA_BINARY, "--windowed", "--record", "r.keys",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const int run = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
        ASSERT_GE(run, 0);
        // The run is blocked once it has asked the display for its setup, which never comes.
        ASSERT_TRUE(readable(listener, run)) << "the run never connected to the display";
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(connection, 0);
        char setup[12];
        ASSERT_TRUE(readable(connection, run));
        EXPECT_GT(::read(connection, setup, sizeof setup), 0);
        ::kill(child, signal);
        pollfd ended{run, POLLIN, 0};
        if (::poll(&ended, 1, 60'000) != 1) {
            ::kill(child, SIGKILL);
            ADD_FAILURE() << "the signal was not answered: the run hung";
        }
        int raw = 0;
        ::waitpid(child, &raw, 0);
        ::close(connection);
        ::close(run);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + signal) << "status " << raw;
        EXPECT_FALSE(fs::exists(dir / "r.keys"));
    }
    ::close(listener);
}

// A stop signal the parent set to be ignored (nohup, a background job) stays ignored: the run
// goes on and ends as it would have.
TEST_F(CliTest, AStopSignalTheParentIgnoredStaysIgnored) {
    StartedRun started = start(
        dir, {"/bin/sh", "-c",
              std::string("trap '' TERM; exec '") + ZEVRA_BINARY + "' --headless --dump shot"});
    const std::string keys = "5\n";
    ASSERT_EQ(::write(started.feed, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(started.pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int raw = 0;
    EXPECT_EQ(::waitpid(started.pid, &raw, WNOHANG), 0) << "ended by a signal it was to ignore";
    // The script ends: the game plays it and ends as its keys run out.
    ::close(started.feed);
    ::waitpid(started.pid, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 3) << "status " << raw;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

} // namespace
} // namespace zevra
