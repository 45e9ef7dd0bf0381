/*
 * Gives each test a fresh folder, runs the program there through the shell and hands back its exit
 * status and captured output.
 */
#include "support/program_run.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zevra::testing {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void CliTest::SetUp() {
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() /
          ("zevra-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
}

void CliTest::TearDown() {
    fs::remove_all(dir);
}

ProgramRun CliTest::run(const std::string& arguments, const std::string& input,
                        const std::string& environment) {
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // command starts.
    std::ofstream(dir / "stdin", std::ios::binary) << input;
    const std::string command = "cd '" + dir.string() + "' && " + environment + "'" + program +
                                "' " + arguments + " < stdin > stdout 2> stderr";
    const int raw = std::system(command.c_str());
    // A shell ended by a signal has no exit code and gives -1.
    return ProgramRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"),
                      slurp(dir / "stderr")};
}

int CliTest::lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace zevra::testing
