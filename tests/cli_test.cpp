// The headless runner as a newcomer or a script meets it: the real program, its files and its
// exit statuses.
#include "support/png_reader.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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

struct Refusal {
    std::string arguments;
    std::string input;
    int status;
    std::string mentions;
};

TEST_F(CliTest, RefusesBadInvocationsWithOneLineAndAStatus) {
    fs::create_directories(dir / "a-directory");
    const Refusal cases[] = {
        {"--bogus", "", 2, "unknown option --bogus"},
        {"--headless --count-rate 0", "", 2, "--count-rate"},
        {"--headless --count-rate x", "", 2, "--count-rate"},
        {"--headless --keys", "", 2, "--keys needs a value"},
        {"--keys k", "", 2, "need --headless"},
        {"--headless", "5\n{Foo}\n", 2, "line 2, column 1: unknown key name {Foo}"},
        {"--headless", "5{Enter", 2, "line 1, column 2: unclosed key name"},
        {"--headless --keys missing.txt", "", 2, "missing.txt"},
        {"--headless --keys a-directory", "", 2, "a-directory"},
        {"--headless --dump no/such/dir/shot", "5\n0\nn", 1, "cannot write no/such/dir/shot.png"},
        {"--headless --dump a-directory", "", 3, "input ended"},
        {"--headless --dump-each a-directory/x/y", "", 1, "cannot make a-directory/x/y"},
    };
    for (const Refusal& c : cases) {
        const ProgramRun r = run(c.arguments, c.input);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_TRUE(r.err.starts_with("zevra: ")) << c.arguments << ": " << r.err;
    }
    EXPECT_TRUE(fs::is_directory(dir / "a-directory")) << "a dump writes only the files named";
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
