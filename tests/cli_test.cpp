// The headless runner as a newcomer or a script meets it: the real program, its files and its
// exit statuses.
#include "options.hpp"
#include "support/png_reader.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace zevra {
namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zevra-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun run(const std::string& arguments, const std::string& input = "",
                   const std::string& environment = "") {
        std::ofstream(dir / "stdin", std::ios::binary) << input;
        const std::string command = "cd '" + dir.string() + "' && " + environment +
                                    "'" ZEVRA_BINARY "' " + arguments +
                                    " < stdin > stdout 2> stderr";
        const int raw = std::system(command.c_str());
        return ProgramRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"),
                          slurp(dir / "stderr")};
    }
    static int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    fs::path dir;
};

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
    const std::string text = slurp(dir / "shot.txt");
    EXPECT_EQ(lines(text), 25);
    EXPECT_NE(text.find("Play again <Y> or <N>"), std::string::npos);
}

TEST_F(CliTest, AKeysFileWithCrLfPlaysTheSame) {
    std::ofstream(dir / "keys.txt", std::ios::binary) << "5\r\n0\r\nN";
    EXPECT_EQ(run("--headless --keys keys.txt").status, 0);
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
};

TEST_F(CliTest, BadInputGetsAClearAnswer) {
    fs::create_directories(dir / "a-directory");
    fs::create_directories(dir / "taken.png");
    std::ofstream(dir / "a-file") << "x";
    const std::string dump = " --dump shot";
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
        {"a stray argument", "--headless extra", "", 2, "unknown option extra"},
        {"a count rate of 0", "--headless --count-rate 0", "", 2, "--count-rate"},
        {"a count rate that is no number", "--headless --count-rate x", "", 2, "--count-rate"},
        {"a scale too large", "--scale 17", "", 2, "--scale"},
        {"an option without its value", "--headless --keys", "", 2, "--keys needs a value"},
        {"keys without headless", "--keys k", "", 2, "need --headless"},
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
        const ProgramRun r = run(c.arguments, c.input);
        EXPECT_EQ(r.status, c.status) << c.what;
        // One line, and after a bad option the usage.
        const std::string first = r.err.substr(0, r.err.find('\n') + 1);
        EXPECT_TRUE(r.err == first || r.err == first + usageText()) << c.what << ": " << r.err;
        EXPECT_TRUE(first.starts_with("zevra: ")) << c.what << ": " << r.err;
        EXPECT_NE(first.find(c.stderrMentions), std::string::npos) << c.what << ": " << r.err;
        if (!c.screenShows.empty()) {
            EXPECT_NE(slurp(dir / "shot.txt").find(c.screenShows), std::string::npos) << c.what;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path name = entry.path().filename();
            const bool ours = name == "stdin" || name == "stdout" || name == "stderr";
            EXPECT_TRUE(ours || before.contains(name) || name == "shot.png" || name == "shot.txt")
                << c.what << " wrote " << name;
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

TEST_F(CliTest, WithoutADisplaySuggestsTheHeadlessRunner) {
    const ProgramRun r = run("--windowed", "", std::string("env -u DISPLAY -u WAYLAND_DISPLAY "));
    EXPECT_EQ(r.status, 2);
    // The display libraries may say something of their own before our line.
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_TRUE(last.starts_with("zevra: no display available")) << r.err;
    EXPECT_NE(last.find("--headless"), std::string::npos) << r.err;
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

} // namespace
} // namespace zevra
