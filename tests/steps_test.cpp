// The game's list of steps against what is made from it elsewhere: the page's numbers for the
// parts of a run, and the part each wait of the game belongs to.
#include "core/game.hpp"
#include "support/page_tables.hpp"
#include "support/scenario.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace zevra {
namespace {

// The entries of the page's parts of a run as the web build writes them, in order:
// "name: number".
std::vector<std::string> pageSteps() {
    std::istringstream in(testing::pageTablesText());
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("export const PHASES = {")) {
            break;
        }
    }
    EXPECT_FALSE(line.empty()) << "the page's tables have no PHASES";
    // "{ a: 0, b: 1 };" as "a: 0", "b: 1".
    std::vector<std::string> entries;
    std::istringstream body(line.substr(line.find('{') + 1, line.find('}') - line.find('{') - 1));
    for (std::string entry; std::getline(body, entry, ',');) {
        entry.erase(0, entry.find_first_not_of(' '));
        entry.erase(entry.find_last_not_of(' ') + 1);
        entries.push_back(entry);
    }
    return entries;
}

TEST(Steps, ThePagesStepsAreTheGamesPartsOfARun) {
    std::vector<std::string> expected;
    for (std::size_t phase = 0; phase < phaseCount; ++phase) {
        expected.push_back(std::string(phaseName(static_cast<Phase>(phase))) + ": " +
                           std::to_string(phase));
    }
    EXPECT_EQ(pageSteps(), expected);
}

TEST(Steps, EachWaitBelongsToThePartItAsksFor) {
    struct Case {
        const char* keys;
        Step waitsAt;
        Phase phase;
    };
    const Case cases[] = {
        {"", Step::newGame, Phase::blankHole},
        {"1{Enter}", Step::askSourceHole, Phase::source},
        {"1{Enter}4{Enter}", Step::askDestinationHole, Phase::destination},
        {"1{Enter}4{Enter}1{Enter}", Step::askSourceHole, Phase::source},
        {"1{Enter}0{Enter}", Step::endGame, Phase::replay},
        {"1{Enter}0{Enter}n", Step::endProgram, Phase::ended},
    };
    for (const Case& c : cases) {
        const testing::Outcome outcome = testing::play(c.keys);
        EXPECT_EQ(stepName(outcome.step), stepName(c.waitsAt)) << c.keys;
        EXPECT_EQ(phaseName(phaseOf(outcome.step)), phaseName(c.phase)) << c.keys;
    }
    EXPECT_EQ(phaseName(phaseOf(Step::startUp)), "starting");
}

} // namespace
} // namespace zevra
