#pragma once
// The real program run from a test: in a folder of the test's own, with its standard input,
// output and error as files there.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace zevra::testing {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& path);

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program with arguments (shell words), the input on its standard input, and a shell
    // prefix (limits, variables) in environment.
    ProgramRun run(const std::string& arguments, const std::string& input = "",
                   const std::string& environment = "");
    static int lines(const std::string& text);

    std::filesystem::path dir;
    // The program run: the build's own unless a test puts a copy elsewhere.
    std::string program = ZEVRA_BINARY;
};

} // namespace zevra::testing
