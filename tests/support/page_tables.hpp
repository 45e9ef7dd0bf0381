#pragma once
// The page's copy of the game's tables as the web build writes it (tools/page_tables.cpp, run
// here as the build runs it), for the tests that hold the page to the game.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace zevra::testing {

inline std::string pageTablesText() {
    const std::string path = ::testing::TempDir() + "game_tables.js";
    const std::string command = std::string("'") + ZEVRA_PAGE_TABLES + "' '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace zevra::testing
