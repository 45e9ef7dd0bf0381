// The headless runner as a newcomer or a script meets it: the real program's help, version
// and solver, its key files, and its ends without a display or memory.
#include "presenters/key_script.hpp"
#include "support/program_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::ProgramRun;
using testing::slurp;

TEST_F(CliTest, AKeysFileWithCrLfPlaysTheSame) {
    // Read as two Enters, CR LF would answer the source prompt with an empty line, 0, and end
    // the game; read as one, the 1 is a source refused with a message.
    std::ofstream(dir / "keys.txt", std::ios::binary) << "5\r\n1\r\n";
    const ProgramRun r = run("--headless --keys keys.txt --dump shot");
    EXPECT_EQ(r.status, 3);
    const std::string text = slurp(dir / "shot.txt");
    EXPECT_NE(text.find("No where to jump!"), std::string::npos) << text;
    EXPECT_EQ(text.find("Play again"), std::string::npos) << text;
}

TEST_F(CliTest, NoMemoryLimitEndsInAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves; the "
                    "unsanitized build runs this test";
#else
    // Under a limit too low the loader cannot map the libraries (127, before the program);
    // above it every allocation may fail, in a static initializer, in libpng or zlib, for the
    // exception itself: each must end with our message and status 1, or in a whole game.
    auto runUnder = [this](int kilobytes) {
        return run("--headless --dump shot", "5\n0\nn",
                   "ulimit -v " + std::to_string(kilobytes) + "; ");
    };
    // The dynamic loader itself may fall over when the limit leaves it just short of the
    // program's thread-local storage (glibc's init_tls): then not even --version starts, and
    // nothing of the program ran. Any other end is the program's.
    auto loaderFellOver = [this](int kilobytes) {
        return run("--version", "", "ulimit -v " + std::to_string(kilobytes) + "; ").status != 0;
    };
    int lowest = 1024;
    while (lowest < 64 * 1024 && runUnder(lowest).status == 127) {
        lowest += 100;
    }
    int outOfMemory = 0;
    int played = 0;
    for (int limit = lowest - 100; limit < 64 * 1024 && played < 10; limit += 10) {
        const ProgramRun r = runUnder(limit);
        if (r.status == 0) {
            ++played;
            EXPECT_EQ(r.err, "") << limit << " KiB";
        } else if (r.status == 1) {
            ++outOfMemory;
            EXPECT_EQ(r.err, "zevra: out of memory\n") << limit << " KiB";
        } else if (r.status != 127) {
            EXPECT_TRUE(loaderFellOver(limit))
                << limit << " KiB: status " << r.status << " where --version runs: " << r.err;
        } else {
            EXPECT_FALSE(r.err.starts_with("zevra")) << limit << " KiB: " << r.err;
        }
    }
    EXPECT_GT(outOfMemory, 0) << "no limit reached the program";
    EXPECT_EQ(played, 10) << "no limit was enough for a game";
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left behind";
    }
    // The window's start under the same limits, with no display to reach: loading the window
    // module and SDL's libraries may run out too, which is said as such, never as a missing
    // display, and never ends in an abort. The limits go on up (by a small share each) until a
    // start gets as far as looking for a display, wherever the libraries' sizes put that.
    int noDisplay = 0;
    for (int limit = lowest - 100; limit < 1024 * 1024 && noDisplay < 5;
         limit += limit / 200 + 20) {
        const ProgramRun r = run("--windowed", "",
                                 "ulimit -v " + std::to_string(limit) +
                                     "; env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ");
        if (r.status == 1) {
            EXPECT_EQ(r.err, "zevra: out of memory\n") << limit << " KiB";
        } else if (r.status == 2) {
            ++noDisplay;
            EXPECT_TRUE(r.err.starts_with("zevra: no display available"))
                << limit << " KiB: " << r.err;
        } else if (r.status != 127) {
            EXPECT_TRUE(loaderFellOver(limit))
                << limit << " KiB: status " << r.status << " where --version runs: " << r.err;
        }
    }
    EXPECT_EQ(noDisplay, 5) << "no limit was enough to look for a display";
#endif
}

TEST_F(CliTest, WithoutADisplaySuggestsTheHeadlessRunner) {
    const ProgramRun r =
        run("--windowed", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ");
    EXPECT_EQ(r.status, 2);
    // Our line alone: the display libraries are not let say something of their own.
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_TRUE(r.err.starts_with("zevra: no display available")) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(CliTest, HelpAndVersion) {
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--dump-each"), std::string::npos);
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("zevra "));
}

TEST_F(CliTest, SolveCountsTheWinsAndPlaysOneThroughTheRunner) {
    const ProgramRun corner = run("--solve 1");
    EXPECT_EQ(corner.status, 0);
    EXPECT_EQ(corner.out, "Hole 1 empty: 29,760 ways to win, fewest pegs left 1\n");
    EXPECT_EQ(run("--solve=13").out, "Hole 13 empty: 85,258 ways to win, fewest pegs left 1\n");
    const ProgramRun keys = run("--solve 5 --as-keys");
    EXPECT_EQ(keys.status, 0);
    EXPECT_TRUE(keys.out.starts_with("5\n")) << keys.out;
    // The printed game, typed by the headless runner: won, and the question answered.
    const ProgramRun game = run("--headless --dump won", keys.out);
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_NE(slurp(dir / "won.txt").find("SUPER GENIUS!!!"), std::string::npos);
}

// What the user asked to see goes to standard output: a full or a closed one is an error,
// never a success with nothing shown.
TEST_F(CliTest, OutputThatCannotBeWrittenIsAnError) {
    struct Output {
        const char* redirection;
        const char* reason;
    };
    for (const Output output :
         {Output{">/dev/full", "No space left on device"}, Output{">&-", "Bad file descriptor"}}) {
        for (const char* options : {"--help", "--version", "--solve 5", "--solve 5 --as-keys"}) {
            const std::string command = "'" ZEVRA_BINARY "' " + std::string(options) + " " +
                                        output.redirection + " 2>'" + (dir / "stderr").string() +
                                        "'";
            const int raw = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(raw)) << options << output.redirection;
            EXPECT_EQ(WEXITSTATUS(raw), 1) << options << output.redirection;
            EXPECT_EQ(slurp(dir / "stderr"),
                      std::string("zevra: cannot write to standard output: ") + output.reason +
                          "\n")
                << options << output.redirection;
        }
    }
    // A closed standard output is nothing to a run that writes none.
    const std::string played = "printf '5\\n0\\nn' | '" ZEVRA_BINARY "' --headless >&- 2>'" +
                               (dir / "stderr").string() + "'";
    const int raw = std::system(played.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / "stderr");
}

TEST_F(CliTest, AKeyScriptOverItsLimitIsRefusedUnplayed) {
    {
        std::ofstream big(dir / "big.txt", std::ios::binary);
        const std::string block(1 << 20, '1');
        for (std::size_t i = 0; i <= largestKeyScript >> 20; ++i) {
            big << block;
        }
    }
    const ProgramRun r = run("--headless --keys big.txt --dump shot");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zevra: key script big.txt is larger than 64 MiB\n");
    EXPECT_FALSE(fs::exists(dir / "shot.png")) << "the game never started";
    // The same limit for a script on standard input.
    const ProgramRun piped = run("--headless --dump shot", std::string(largestKeyScript + 1, '1'));
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "zevra: key script standard input is larger than 64 MiB\n");
    EXPECT_FALSE(fs::exists(dir / "shot.png")) << "the game never started";
}

} // namespace
} // namespace zevra
