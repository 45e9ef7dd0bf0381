// The command line's fault table: the real program given every kind of bad input, and what
// it answers, what it writes and what it leaves alone.
#include "support/program_run.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::ProgramRun;
using testing::slurp;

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
    fs::create_directories(dir / "empty-frames");
    fs::create_directories(dir / "half.txt");
    std::ofstream(dir / "half.png") << "an earlier run's picture";
    fs::create_directories(dir / "old-frames");
    std::ofstream(dir / "old-frames" / "00001.png") << "an earlier run's frame";
    fs::create_directories(dir / "old-wide");
    std::ofstream(dir / "old-wide" / "10000.png") << "an earlier run's frame past 9999";
    fs::create_directories(dir / "old-wide-frames");
    std::ofstream(dir / "old-wide-frames" / "100000.txt") << "an earlier run's text past 99999";
    // A file may grow to 512 bytes, and writing more fails (SIGXFSZ ignored): a full disk.
    const std::string fullDisk = "ulimit -f 1; trap '' XFSZ; ";
    // The second rename of a run, the text's after the picture's, fails; or every one does.
    const std::string renameFails = "ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null "
                                    "-e trace=rename -e inject=rename:error=EIO";
    const std::string secondRenameFails = renameFails + ":when=2 ";
    // A frame goes in by a link that takes no file's place: the text's, after the picture's.
    const std::string secondLinkFails = "ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null "
                                        "-e trace=link -e inject=link:error=EIO:when=2 ";
    // A folder whose file system has no hard links (exFAT, FAT): a frame goes in by a rename
    // that replaces nothing, and the earlier picture of a pair is kept as a copy.
    const std::string noLinks = "ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null "
                                "-e trace=link,rename,renameat2 -e inject=link:error=EPERM ";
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
        {"pauses over its own key script", "--headless --keys game.txt --pauses game.txt", "", 2,
         "--pauses game.txt would overwrite the key script game.txt"},
        {"pauses over the dump's text", "--headless --dump d --pauses ./d.txt", "5\n0\nn", 2,
         "--pauses ./d.txt is one of the files of --dump d"},
        {"a dump in place of a frame", "--headless --dump-each e --dump e/0001", "5\n0\nn", 2,
         "--dump e/0001 would take the place of a frame of --dump-each e"},
        {"a dump in place of a frame, named otherwise",
         "--headless --dump-frames f --dump ./f/../f/00003", "5\n0\nn", 2,
         "--dump ./f/../f/00003 would take the place of a frame of --dump-frames f"},
        {"pauses in place of a frame", "--headless --dump-each e --pauses e/0002.txt", "5\n0\nn", 2,
         "--pauses e/0002.txt would take the place of a frame of --dump-each e"},
        {"dump-each into an earlier run's frames", "--headless --dump-each old-run", "5\n0\nn", 2,
         "old-run already holds frames of another run (0001.png)"},
        {"a dump over its own key script's picture name",
         "--headless --keys picture.png --dump picture", "", 2,
         "--dump picture would overwrite the key script picture.png"},
        {"dump-each into an earlier run's texts", "--headless --dump-each old-text", "5\n0\nn", 2,
         "old-text already holds frames of another run (0007.txt)"},
        {"dump-frames into an earlier run's frames", "--headless --dump-frames old-frames",
         "5\n0\nn", 2, "old-frames already holds frames of another run (00001.png)"},
        {"dump-each into frames past 9999", "--headless --dump-each old-wide", "5\n0\nn", 2,
         "old-wide already holds frames of another run (10000.png)"},
        {"dump-frames into frames past 99999", "--headless --dump-frames old-wide-frames",
         "5\n0\nn", 2, "old-wide-frames already holds frames of another run (100000.txt)"},
        {"a dump on a full disk", "--headless --dump shot", "5\n0\nn", 1,
         "cannot write shot.png: File too large", "", fullDisk, false},
        // The limit alone, its signal left as it comes: the write still fails, and is told.
        {"a dump past the file size limit", "--headless --dump shot", "5\n0\nn", 1,
         "cannot write shot.png: File too large", "", "ulimit -f 1; ", false},
        {"frames past the file size limit", "--headless --dump-each empty-frames", "5\n0\nn", 1,
         "cannot write empty-frames/0001.png: File too large", "", "ulimit -f 1; "},
        // A frame is a pair too: no picture is left without its text.
        {"a frame's text failing to go in place", "--headless --dump-each empty-frames", "5\n0\nn",
         1, "cannot write empty-frames/0001.txt: Input/output error", "", secondLinkFails},
        // The blank screen's picture fits in 1,024 bytes, its text does not.
        {"a dump's text on a full disk, beside an earlier run's pair", "--headless --dump shot", "",
         1, "cannot write shot.txt: File too large", "", "ulimit -f 2; trap '' XFSZ; ", false, 2,
         true},
        // A pair is put in place whole or not at all: the earlier pair stays as it was.
        // The folder is seen before any rename is tried (each would fail).
        {"a dump's text onto a folder, beside an earlier picture", "--headless --dump half",
         "5\n0\nn", 1, "cannot write half.txt: Is a directory", "", renameFails + " "},
        {"the text's rename failing, an earlier pair there", "--headless --dump shot", "5\n0\nn", 1,
         "cannot write shot.txt: Input/output error", "", secondRenameFails, false, 1, true},
        {"the text's rename failing, no earlier pair", "--headless --dump shot", "5\n0\nn", 1,
         "cannot write shot.txt: Input/output error", "", secondRenameFails, false},
        {"the text's rename failing, an earlier pair there, no hard links",
         "--headless --dump shot", "5\n0\nn", 1, "cannot write shot.txt: Input/output error", "",
         noLinks + "-e inject=rename:error=EIO:when=2 ", false, 1, true},
        {"a frame's text failing to go in place, no hard links",
         "--headless --dump-each empty-frames", "5\n0\nn", 1,
         "cannot write empty-frames/0001.txt: Input/output error", "",
         noLinks + "-e inject=renameat2:error=EIO:when=2 "},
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
        {"an escape sequence in a name", "--headless --keys '\x1b[2Jgone'", "", 2,
         "cannot read key script \\x1b[2Jgone: No such file"},
        {"a recording without a display", "--windowed --record r.keys", "", 2,
         "no display available", "", noDisplay},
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
        // One line (or the run's and the dump's), without the pointer to the help that
        // follows a bad command line.
        const std::string& told = r.err;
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
    EXPECT_TRUE(fs::is_empty(dir / "empty-frames")) << "a failed frame left a file behind";
    if (::geteuid() != 0) {
        const ProgramRun locked = run("--headless --keys locked");
        EXPECT_EQ(locked.status, 2);
        EXPECT_NE(locked.err.find("cannot read key script locked"), std::string::npos);
    }
}

// A command line the program cannot take: one line that says why, the pointer to the help, and
// nothing run, read or written.
TEST_F(CliTest, ABadCommandLineGetsOneLineAndThePointerToTheHelp) {
    fs::create_directories(dir / "a-directory");
    struct BadOption {
        std::string what;
        std::string arguments;
        std::string message;
    };
    const BadOption cases[] = {
        {"an unknown option", "--bogus", "unknown option --bogus"},
        {"a newline in an option", "'--bogus\nzevra: forged'",
         "unknown option --bogus\\nzevra: forged"},
        {"a byte that is not UTF-8", "--headless --count-rate '\xff'",
         "--count-rate takes a whole number from 1 to 1000000000, not \\xff"},
        {"a stray argument", "--headless extra", "unknown option extra"},
        {"a count rate of 0", "--headless --count-rate 0",
         "--count-rate takes a whole number from 1 to 1000000000, not 0"},
        {"a count rate that is no number", "--headless --count-rate x",
         "--count-rate takes a whole number from 1 to 1000000000, not x"},
        {"a scale too large", "--scale 17", "--scale takes a whole number from 1 to 16, not 17"},
        {"an option without its value", "--headless --keys", "--keys needs a value"},
        {"dump without headless", "--dump k", "--dump needs --headless"},
        {"dump-frames without headless", "--dump-frames k", "--dump-frames needs --headless"},
        {"a solve of no hole", "--solve 0", "--solve takes a hole number from 1 to 15, not 0"},
        {"a solve off the board", "--solve 16", "--solve takes a hole number from 1 to 15, not 16"},
        {"a solve that is no number", "--solve x",
         "--solve takes a hole number from 1 to 15, not x"},
        {"keys without a solve", "--as-keys", "--as-keys needs --solve"},
        {"the coach without a window", "--headless --coach",
         "--coach has no meaning with --headless"},
        {"a solve with a headless dump", "--solve 5 --headless --dump sx",
         "--headless has no meaning with --solve"},
        {"a solve with a recording", "--solve 5 --record r.keys",
         "--record has no meaning with --solve"},
        {"a solve with a key script that is not there", "--solve 5 --keys nonexist",
         "--keys has no meaning with --solve"},
        {"a solve as keys with a dump", "--dump sx --solve 5 --as-keys",
         "--dump has no meaning with --solve"},
        {"a dump named as a folder", "--headless --dump a-directory/",
         "--dump takes a name for the files, not a folder: a-directory/"},
        {"a dump named .", "--headless --dump .",
         "--dump takes a name for the files, not a "
         "folder: ."},
        {"a dump named ..", "--headless --dump ..",
         "--dump takes a name for the files, not a folder: .."},
        {"a dump named a folder's ..", "--headless --dump a-directory/..",
         "--dump takes a name for the files, not a folder: a-directory/.."},
    };
    for (const BadOption& c : cases) {
        const ProgramRun r = run(c.arguments, "5\n0\nn");
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, "zevra: " + c.message + "\nTry 'zevra --help'.\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path name = entry.path().filename();
            EXPECT_TRUE(name == "stdin" || name == "stdout" || name == "stderr" ||
                        name == "a-directory")
                << c.what << " wrote " << name;
        }
        EXPECT_TRUE(fs::is_empty(dir / "a-directory")) << c.what;
    }
}

} // namespace
} // namespace zevra
