// The headless runner as a newcomer or a script meets it: the real program, its files and its
// exit statuses.
#include "graphics/board_picture.hpp"
#include "options.hpp"
#include "presenters/key_script.hpp"
#include "support/png_reader.hpp"
#include "support/program_run.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::ProgramRun;
using testing::slurp;

TEST_F(CliTest, DumpEachShowsTheBlankHolePromptFirst) {
    const ProgramRun r = run("--headless --dump-each d", "5\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "zevra: input ended while waiting for a key\n");
    const std::string text = slurp(dir / "d" / "0001.txt");
    ASSERT_EQ(text.size(), 25u * 81u);
    for (int row = 1; row <= 25; ++row) {
        const std::string line = text.substr(static_cast<std::size_t>(row - 1) * 81, 80);
        const std::string expected = row == 12 ? std::string(4, ' ') +
                                                     "Enter number of circle to leave blank? " +
                                                     std::string(80 - 4 - 39, ' ')
                                               : std::string(80, ' ');
        EXPECT_EQ(line, expected) << "row " << row;
    }
    EXPECT_TRUE(fs::exists(dir / "d" / "0001.png"));
    EXPECT_TRUE(fs::exists(dir / "d" / "0002.txt")) << "the source prompt is the second wait";
    EXPECT_FALSE(fs::exists(dir / "d" / "0003.txt"));
}

TEST_F(CliTest, DumpWritesAnIndexedPictureAndTheTextAtExit) {
    const ProgramRun r = run("--headless --keys - --dump shot", "5\n0\nn");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto png = testing::readIndexedPng((dir / "shot.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 350);
    EXPECT_EQ(png->colourType, 3);
    ASSERT_EQ(png->palette.size(), 16u);
    EXPECT_EQ(png->palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(png->palette[4], (Rgb{0xAA, 0, 0}));
    EXPECT_EQ(png->at(340, 20), 4);
    // The pixel shape (pHYs): 48 to 35, so that viewers show the 640 x 350 pixels at 4:3.
    const std::string bytes = slurp(dir / "shot.png");
    const std::size_t phys = bytes.find("pHYs");
    ASSERT_NE(phys, std::string::npos) << "no pHYs chunk";
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    EXPECT_EQ(word(phys + 4), 48u);
    EXPECT_EQ(word(phys + 8), 35u);
    EXPECT_EQ(bytes[phys + 12], 0) << "the unit is unknown: a shape, not a size";
    const std::string text = slurp(dir / "shot.txt");
    EXPECT_EQ(lines(text), 25);
    EXPECT_NE(text.find("Play again <Y> or <N>"), std::string::npos);
}

// Every picture the player saw, in order: the opening's blanks between the image passes, each
// redraw's moment without pegs, and the screen at every wait.
TEST_F(CliTest, DumpFramesWritesEveryPictureThePlayerSaw) {
    const std::string game = "1\n4\n1\n9\n2\n0\n";
    const ProgramRun r = run("--headless --dump-frames frames --dump last", game);
    ASSERT_EQ(r.status, 3) << r.err;
    auto frameName = [&](int n) { return dir / "frames" / std::to_string(100000 + n).substr(1); };
    std::vector<testing::IndexedPng> frames;
    for (int n = 1; fs::exists(frameName(n).string() + ".png"); ++n) {
        const auto frame = testing::readIndexedPng(frameName(n).string() + ".png");
        ASSERT_TRUE(frame);
        frames.push_back(*frame);
        EXPECT_TRUE(fs::exists(frameName(n).string() + ".txt"));
    }
    ASSERT_GT(frames.size(), 50U);
    auto blank = [](const testing::IndexedPng& f) {
        return std::all_of(f.indices.begin(), f.indices.end(), [](int i) { return i == 0; });
    };
    // A board is on the screen (its frame's bottom edge) and no hole shows a peg's green.
    auto boardWithoutPegs = [](const testing::IndexedPng& f) {
        if (f.at(340, 235) != frameColour) {
            return false;
        }
        for (int hole = 1; hole <= holeCount; ++hole) {
            const Point p = pegPoint(hole);
            if (f.at(p.x + 1, p.y + 1) == 2) {
                return false;
            }
        }
        return true;
    };
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), blank), 15);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), boardWithoutPegs), 2) << "two jumps";
    // The last frame is the screen the run ended on.
    const auto last = testing::readIndexedPng((dir / "last.png").string());
    ASSERT_TRUE(last);
    EXPECT_EQ(frames.back().indices, last->indices);
    // No two frames in a row are the same picture.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NE(frames[i].indices, frames[i - 1].indices) << "frame " << i + 1;
    }
    // As with --dump-each, the frames of another run are never mixed with a new run's.
    const ProgramRun again = run("--headless --dump-frames frames", game);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("already holds frames of another run"), std::string::npos);
}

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

TEST_F(CliTest, DumpEachShowsTheReplayQuestion) {
    const ProgramRun r = run("--headless --dump-each d", "5\n0\nn");
    EXPECT_EQ(r.status, 0);
    // The blank hole, the source prompt, then the question.
    EXPECT_NE(slurp(dir / "d" / "0003.txt").find("Play again <Y> or <N>"), std::string::npos);
    EXPECT_TRUE(testing::readIndexedPng((dir / "d" / "0003.png").string()));
    EXPECT_FALSE(fs::exists(dir / "d" / "0004.txt"));
}

// Every kind of bad input the program meets, and what it gets: a one-line message and the
// documented status, or the game's own answer on the screen; never a crash, and never a file
// but those named.
struct BadInput {
    std::string what;
    std::string arguments;
    std::string input;
    int status;
    std::string stderrMentions;   // in the one line of the message
    std::string screenShows = ""; // in the dump's text, when the game answered
    std::string environment = ""; // a shell prefix: limits, variables
    bool dumpWritten = true;      // a --dump shot leaves shot.png and shot.txt
    int messageLines = 1;         // the run's own message, then the dump's failure
    bool earlierDump = false;     // shot.png and shot.txt of another run are there before
};

// Every file of a folder with its contents, to show that a run changed none of them.
std::map<fs::path, std::string> filesIn(const fs::path& dir) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir)] = slurp(entry.path());
        }
    }
    return files;
}

TEST_F(CliTest, BadInputGetsAClearAnswer) {
    fs::create_directories(dir / "a-directory");
    fs::create_directories(dir / "taken.png");
    std::ofstream(dir / "a-file") << "x";
    std::ofstream(dir / "game.txt") << "5\n0\nn";
    fs::create_directories(dir / "old-run");
    std::ofstream(dir / "old-run" / "0001.png") << "an earlier run's frame";
    std::ofstream(dir / "picture.png") << "5\n0\nn";
    fs::create_directories(dir / "old-text");
    std::ofstream(dir / "old-text" / "0007.txt") << "an earlier run's text";
    fs::create_directories(dir / "old-frames");
    std::ofstream(dir / "old-frames" / "00001.png") << "an earlier run's frame";
    // A file may grow to 512 bytes, and writing more fails (SIGXFSZ ignored): a full disk.
    const std::string fullDisk = "ulimit -f 1; trap '' XFSZ; ";
    const std::string dump = " --dump shot";
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ";
    const BadInput cases[] = {
        {"a line that is no number", "--headless" + dump, "abc\n", 3, "input ended",
         "Redo from start"},
        {"two numbers", "--headless" + dump, "1 2\n", 3, "input ended", "Redo from start"},
        {"overflow", "--headless" + dump, "1e40\n", 3, "input ended", "Overflow"},
        {"a 300-character line", "--headless" + dump, std::string(300, 'x') + "\n", 3,
         "input ended", "Redo from start"},
        {"control keys at a prompt", "--headless" + dump, "{Tab}{Esc}{F1}{Up}{Del}5\n", 3,
         "input ended", "enter number of block to move from. 0 to quit?"},
        {"a blank hole off the board", "--headless" + dump, "16\n", 3, "input ended",
         "Enter number of circle to leave blank?"},
        {"an unknown key name", "--headless", "5\n{Foo}\n", 2,
         "line 2, column 1: unknown key name {Foo}"},
        {"an unclosed brace", "--headless", "5{Enter", 2, "line 1, column 2: unclosed key name"},
        {"a closed key name too long", "--headless", "5\n{ABCDEFGHIJKLMNOPQRSTUVWXYZ}\n", 2,
         "line 2, column 1: key name {ABCDEFGHIJKLMNOP...} is too long"},
        {"an endless script of NULs", "--headless --keys /dev/zero", "", 2,
         "line 1, column 1: character 0x00"},
        {"a dump over its own key script", "--headless --keys game.txt --dump game", "", 2,
         "--dump game would overwrite the key script game.txt"},
        {"dump-each into an earlier run's frames", "--headless --dump-each old-run", "5\n0\nn", 2,
         "old-run already holds frames of another run (0001.png)"},
        {"a dump over its own key script's picture name",
         "--headless --keys picture.png --dump picture", "", 2,
         "--dump picture would overwrite the key script picture.png"},
        {"dump-each into an earlier run's texts", "--headless --dump-each old-text", "5\n0\nn", 2,
         "old-text already holds frames of another run (0007.txt)"},
        {"dump-frames into an earlier run's frames", "--headless --dump-frames old-frames",
         "5\n0\nn", 2, "old-frames already holds frames of another run (00001.png)"},
        {"a dump on a full disk", "--headless --dump shot", "5\n0\nn", 1,
         "cannot write shot.png: File too large", "", fullDisk, false},
        // The blank screen's picture fits in 1,024 bytes, its text does not.
        {"a dump's text on a full disk, beside an earlier run's pair", "--headless --dump shot", "",
         1, "cannot write shot.txt: File too large", "", "ulimit -f 2; trap '' XFSZ; ", false, 2,
         true},
        {"a non-ASCII byte", "--headless", "5\xc3\xa9\n", 2, "column 2: character 0xC3"},
        {"a NUL", "--headless", std::string("5\0\n", 3), 2, "column 2: character 0x00"},
        {"a tab character", "--headless", "\t", 2, "character 0x09"},
        {"an empty script", "--headless" + dump, "", 3, "input ended",
         "Enter number of circle to leave blank?"},
        {"a missing key file", "--headless --keys missing.txt", "", 2,
         "cannot read key script missing.txt"},
        {"a directory as key file", "--headless --keys a-directory", "", 2,
         "cannot read key script a-directory"},
        {"a dump into a missing folder", "--headless --dump no/such/dir/shot", "5\n0\nn", 1,
         "cannot write no/such/dir/shot.png"},
        {"a dump onto a directory", "--headless --dump taken", "5\n0\nn", 1,
         "cannot write taken.png"},
        {"dump-each under a file", "--headless --dump-each a-file/d", "", 1,
         "cannot make a-file/d"},
        {"dump-each in a missing folder", "--headless --dump-each a-directory/x/y", "", 1,
         "cannot make a-directory/x/y"},
        {"an unknown option", "--bogus", "", 2, "unknown option --bogus"},
        {"a newline in an option", "'--bogus\nzevra: forged'", "", 2,
         "unknown option --bogus\\nzevra: forged"},
        {"an escape sequence in a name", "--headless --keys '\x1b[2Jgone'", "", 2,
         "cannot read key script \\x1b[2Jgone: No such file"},
        {"a byte that is not UTF-8", "--headless --count-rate '\xff'", "", 2, "not \\xff"},
        {"a stray argument", "--headless extra", "", 2, "unknown option extra"},
        {"a count rate of 0", "--headless --count-rate 0", "", 2, "--count-rate"},
        {"a count rate that is no number", "--headless --count-rate x", "", 2, "--count-rate"},
        {"a scale too large", "--scale 17", "", 2, "--scale"},
        {"an option without its value", "--headless --keys", "", 2, "--keys needs a value"},
        {"dump without headless", "--dump k", "", 2, "need --headless"},
        {"dump-frames without headless", "--dump-frames k", "", 2, "need --headless"},
        {"a solve of no hole", "--solve 0", "", 2, "--solve takes a hole number from 1 to 15"},
        {"a solve off the board", "--solve 16", "", 2, "--solve takes a hole number"},
        {"a solve that is no number", "--solve x", "", 2, "--solve takes a hole number"},
        {"keys without a solve", "--as-keys", "", 2, "--as-keys needs --solve"},
        {"the coach without a window", "--headless --coach", "", 2, "--coach has no meaning"},
        {"a recording without a display", "--windowed --record r.keys", "", 2,
         "no display available", "", noDisplay},
        {"a dump named as a folder", "--headless --dump a-directory/", "5\n0\nn", 2,
         "--dump takes a name for the files, not a folder: a-directory/"},
        {"a dump named .", "--headless --dump .", "5\n0\nn", 2, "not a folder: ."},
        {"a dump named ..", "--headless --dump ..", "5\n0\nn", 2, "not a folder: .."},
        {"a dump named a folder's ..", "--headless --dump a-directory/..", "5\n0\nn", 2,
         "not a folder: a-directory/.."},
    };
    if (::geteuid() != 0) {
        // Root reads any file, so an unreadable key file can only be tried by others.
        std::ofstream(dir / "locked") << "5\n";
        fs::permissions(dir / "locked", fs::perms::none);
    }
    for (const BadInput& c : cases) {
        std::set<fs::path> before;
        for (const auto& entry : fs::directory_iterator(dir)) {
            before.insert(entry.path().filename());
        }
        if (c.earlierDump) {
            std::ofstream(dir / "shot.png") << "an earlier run's picture";
            std::ofstream(dir / "shot.txt") << "an earlier run's text";
        }
        const auto contentsBefore = filesIn(dir);
        const ProgramRun r = run(c.arguments, c.input, c.environment);
        EXPECT_EQ(r.status, c.status) << c.what;
        // One line (or the run's and the dump's), and after a bad option the usage.
        std::string told = r.err;
        if (told.ends_with(usageText())) {
            told.resize(told.size() - usageText().size());
        }
        EXPECT_EQ(lines(told), c.messageLines) << c.what << ": " << r.err;
        EXPECT_TRUE(told.starts_with("zevra: ")) << c.what << ": " << r.err;
        EXPECT_NE(told.find(c.stderrMentions), std::string::npos) << c.what << ": " << r.err;
        if (!c.screenShows.empty()) {
            EXPECT_NE(slurp(dir / "shot.txt").find(c.screenShows), std::string::npos) << c.what;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path name = entry.path().filename();
            const bool ours = name == "stdin" || name == "stdout" || name == "stderr";
            EXPECT_TRUE(ours || before.contains(name) || name == "shot.png" || name == "shot.txt")
                << c.what << " wrote " << name;
        }
        // Nothing the user gave is changed, and a failed write leaves no file, whole or not.
        for (const auto& [path, contents] : contentsBefore) {
            if (path != "stdin" && path != "stdout" && path != "stderr") {
                EXPECT_TRUE(slurp(dir / path) == contents) << c.what << " changed " << path;
            }
        }
        if (c.arguments.find("--dump shot") != std::string::npos && !c.earlierDump) {
            EXPECT_EQ(fs::exists(dir / "shot.png"), c.dumpWritten) << c.what;
            EXPECT_EQ(fs::exists(dir / "shot.txt"), c.dumpWritten) << c.what;
        }
        fs::remove(dir / "shot.png");
        fs::remove(dir / "shot.txt");
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.png")) << "a dump writes only the files named";
    EXPECT_TRUE(fs::is_empty(dir / "a-directory"));
    if (::geteuid() != 0) {
        const ProgramRun locked = run("--headless --keys locked");
        EXPECT_EQ(locked.status, 2);
        EXPECT_NE(locked.err.find("cannot read key script locked"), std::string::npos);
    }
}

TEST_F(CliTest, ADumpTakesAnyNameTheFolderTakes) {
    // The longest names a folder takes with .png after them; one more is too long.
    for (std::size_t length = 244; length <= 252; ++length) {
        const std::string name(length, 'd');
        const ProgramRun r = run("--headless --dump " + name, "5\n0\nn");
        if (length + 4 <= 255) {
            EXPECT_EQ(r.status, 0) << length << ": " << r.err;
            EXPECT_TRUE(testing::readIndexedPng((dir / (name + ".png")).string())) << length;
            EXPECT_EQ(lines(slurp(dir / (name + ".txt"))), 25) << length;
        } else {
            EXPECT_EQ(r.status, 1) << length;
            EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
        }
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left behind";
    }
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
        } else {
            EXPECT_EQ(r.status, 127) << limit << " KiB: " << r.err;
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
    // display, and never ends in an abort.
    int noDisplay = 0;
    for (int limit = lowest - 100; limit < 64 * 1024 && noDisplay < 5; limit += 50) {
        const ProgramRun r = run("--windowed", "",
                                 "ulimit -v " + std::to_string(limit) +
                                     "; env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ");
        if (r.status == 1) {
            EXPECT_EQ(r.err, "zevra: out of memory\n") << limit << " KiB";
        } else if (r.status == 2) {
            ++noDisplay;
            EXPECT_TRUE(r.err.starts_with("zevra: no display available"))
                << limit << " KiB: " << r.err;
        } else {
            EXPECT_EQ(r.status, 127) << limit << " KiB: " << r.err;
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

TEST_F(CliTest, HelpAndVersionThatCannotBeWrittenAreErrors) {
    for (const char* option : {"--help", "--version"}) {
        const std::string command = "'" ZEVRA_BINARY "' " + std::string(option) +
                                    " >/dev/full 2>'" + (dir / "stderr").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << option;
        EXPECT_EQ(WEXITSTATUS(raw), 1) << option;
        EXPECT_EQ(slurp(dir / "stderr"), "zevra: cannot write to standard output\n") << option;
    }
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
