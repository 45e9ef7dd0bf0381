// The page of kept quirks and mended faults, held to the program: every key script on the
// page is played by the headless runner and the behaviour the page names is checked, and
// every case here has its line on the page.
#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "support/png_reader.hpp"
#include "support/scenario.hpp"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace zevra {
namespace {

using testing::Outcome;
using testing::pegs;
using testing::play;

// The rows of the page's tables whose last cell is a key script: the first cell (its
// backticks taken off) names the row.
std::map<std::string, std::string> scriptsOnThePage() {
    std::ifstream in(ZEVRA_DOCS_DIR "/faithfulness.md");
    // The test goes on after this failure with an empty map, so each check is then reported as not
    // on the page too.
    EXPECT_TRUE(in) << "docs/faithfulness.md is missing";
    std::map<std::string, std::string> scripts;
    std::string line;
    while (std::getline(in, line)) {
        // Headings, separator rows and rows whose last cell is not in backticks are passed over.
        if (!line.starts_with("| ") || !line.ends_with("` |")) {
            continue;
        }
        // The search starts behind the opening bar and space, so it stops at the end of the first
        // cell. In "| `a` | b | `5` |" it finds position 5, and the name is `a` with its
        // backticks.
        const std::size_t nameEnd = line.find(" |", 2);
        std::string name = line.substr(2, nameEnd - 2);
        if (name.starts_with('`') && name.ends_with('`')) {
            name = name.substr(1, name.size() - 2);
        }
        // The last cell is found from the right, so the cells between do not matter. In the same
        // row the bar is at 10 and the script starts at 13; the 3 taken off the length are the
        // closing backtick, space and bar, which leaves 5. A name that comes twice keeps its later
        // script.
        const std::size_t scriptStart = line.rfind("| `") + 3;
        scripts[name] = line.substr(scriptStart, line.size() - 3 - scriptStart);
    }
    return scripts;
}

// The space at the end belongs to the prompt: it is 47 characters long, and the answer starts in
// column 48.
const std::string sourcePrompt = "enter number of block to move from. 0 to quit? ";
// 20 characters, so a destination is typed from column 21.
const std::string destinationPrompt = "Enter # to move to? ";

// What each row of the page promises, checked on the outcome of its script.
const std::map<std::string, std::function<void(const Outcome&)>> checks = {
    {"source-leftovers",
     [](const Outcome& o) {
         // Columns 48 to 50 are blank while 4567 still stands in columns 51 to 54, so asking again
         // does not blank the whole rest of the row.
         EXPECT_EQ(o.step, Step::askSourceHole);
         EXPECT_TRUE(o.showsAt(20, 1, sourcePrompt + "   4567 ")) << o.row(20);
     }},
    {"destination-overprint",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askDestinationHole);
         // The game waits for a destination with 25 still standing in columns 21 and 22.
         EXPECT_TRUE(o.showsAt(22, 1, destinationPrompt + "25 ")) << o.row(22);
     }},
    {"row-21-stays",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         // The message is still on its row although the turn is back at the source prompt.
         EXPECT_TRUE(o.showsAt(21, 1, "Redo from start")) << o.row(21);
     }},
    {"row-22-beyond-49",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         // The first 49 columns are blank, and the ones from column 50 on remain.
         EXPECT_TRUE(o.showsAt(22, 1, std::string(49, ' ') + "111111 ")) << o.row(22);
     }},
    {"empty-line-quits", [](const Outcome& o) { EXPECT_EQ(o.step, Step::endGame); }},
    {"minus-zero-quits", [](const Outcome& o) { EXPECT_EQ(o.step, Step::endGame); }},
    {"blank-line-quits", [](const Outcome& o) { EXPECT_EQ(o.step, Step::endGame); }},
    {"negative-source",
     [](const Outcome& o) {
         // A source below 1 is no hole, yet it is not turned away here: the destination is asked
         // and the board is unchanged.
         EXPECT_EQ(o.step, Step::askDestinationHole);
         EXPECT_EQ(pegs(o.board), "xxxx.xxxxxxxxxx");
     }},
    {"fractional-source",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askDestinationHole);
         EXPECT_EQ(pegs(o.board), "xxxx.xxxxxxxxxx");
     }},
    {"no-jump-goes-on",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         EXPECT_TRUE(o.showsAt(22, 30, "No where to jump!"));
         // With every hole full no jump exists, but the game asks for a source again instead of
         // ending.
         EXPECT_EQ(pegs(o.board), "xxxxxxxxxxxxxxx");
     }},
    {"message-stays",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         EXPECT_TRUE(o.showsAt(22, 30, "No where to jump!"));
     }},
    {"redo-scrolls-the-board",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askDestinationHole);
         // Two rows of 14 pixels are 28, so the edge drawn at y 235 is looked for at 207.
         EXPECT_EQ(o.screen.scrollCount(), 2);
         // The frame's bottom edge, two text rows up.
         EXPECT_EQ(o.screen.pixel(340, 235 - 28), frameColour);
     }},
    {"line-of-255",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         // The prompt's 47 characters and 255 ones fill rows 20 to 23 up to column 62.
         const std::string typed = o.row(20) + o.row(21) + o.row(22) + o.row(23);
         // 47 + 255 + 18 is 320, four rows of 80 columns, so the comparison covers the rows
         // completely and would show a 256th character.
         EXPECT_EQ(typed, sourcePrompt + std::string(255, '1') + std::string(18, ' '));
     }},
    {"single-precision",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         // Holes 2 and 4 are empty, which shows that the typed entries were taken as whole hole
         // numbers and the jump was made.
         EXPECT_EQ(pegs(o.board), "x.x.xxxxxxxxxxx") << "the jump 4 over 2 into 1";
     }},
    {"tiny-is-not-zero", [](const Outcome& o) { EXPECT_EQ(o.step, Step::askDestinationHole); }},
    {"counted-pauses",
     [](const Outcome& o) {
         // The title counts to 500 and a message to 19000.
         EXPECT_EQ(o.pauseCounts, (std::vector<long>{500, 19000}));
     }},
    {"count-rate",
     [](const Outcome& o) {
         using std::chrono::microseconds;
         // The same two counts at 20,000 a second.
         EXPECT_EQ(o.pauseLengths,
                   (std::vector<microseconds>{microseconds{25'000}, microseconds{950'000}}));
     }},
    {"halves-to-even", [](const Outcome& o) { EXPECT_EQ(pegs(o.board), "x.xxxxxxxxxxxxx"); }},
    {"halves-to-even-up", [](const Outcome& o) { EXPECT_EQ(pegs(o.board), "xxx.xxxxxxxxxxx"); }},
    {"half-is-no-hole", [](const Outcome& o) { EXPECT_EQ(pegs(o.board), "xxxxxxxxxxxxxxx"); }},
    {"minus-half-is-no-hole",
     [](const Outcome& o) { EXPECT_EQ(pegs(o.board), "xxxxxxxxxxxxxxx"); }},
    {"source-check-ignores-the-jumped-hole",
     [](const Outcome& o) {
         // Holes 4, 5 and 9 are empty. On such a board hole 2 has an empty landing hole, 9, but
         // nothing in 5 to jump over; a source check that looked at the jumped hole would refuse
         // it.
         EXPECT_EQ(pegs(o.board), "xxx..xxx.xxxxxx");
         EXPECT_EQ(o.step, Step::askDestinationHole);
         // Both jump messages are 17 characters long, so 17 blanks from column 30 rule out either.
         EXPECT_TRUE(o.showsAt(22, 30, std::string(17, ' '))) << "no message: " << o.row(22);
     }},
    {"rating-over-the-last-entry",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::endGame);
         // The prompt ends at column 20 and 13.000000 fills columns 21 to 29. The rating's 15
         // characters cover columns 30 to 44, and the three zeros after them are what is left of
         // the longer entry.
         EXPECT_TRUE(o.showsAt(22, 1, destinationPrompt + "13.000000SUPER GENIUS!!!000 "))
             << o.row(22);
     }},
    {"redo-moves-the-blank-prompt",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::newGame);
         EXPECT_TRUE(o.showsAt(12, 5, "Enter number of circle to leave blank? abc")) << o.row(12);
         EXPECT_TRUE(o.showsAt(13, 1, "Redo from start")) << o.row(13);
         // The first prompt starts in column 5, but the repeated one follows the message at column
         // 1, two rows down.
         EXPECT_TRUE(o.showsAt(14, 1, "Enter number of circle to leave blank? ")) << o.row(14);
     }},
    {"source-above-15-asked-again",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askSourceHole);
         EXPECT_EQ(o.inputWaits, 3) << "the blank hole, then the source twice";
         EXPECT_EQ(o.pauseCounts, std::vector<long>{500}) << "the title's pause alone";
         // The refused number is blanked, here over columns 48 to 67, before the source is asked
         // again.
         EXPECT_TRUE(o.showsAt(20, 1, sourcePrompt + std::string(20, ' '))) << o.row(20);
         EXPECT_TRUE(o.rowIsBlank(22)) << "no message: " << o.row(22);
         EXPECT_EQ(pegs(o.board), "xxxx.xxxxxxxxxx");
     }},
    {"destination-asked-again",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::askDestinationHole);
         // The eight are the blank hole, the source and destination of the jump that was made, the
         // next source, and four askings of its destination, the last still unanswered.
         EXPECT_EQ(o.inputWaits, 8) << "the last three destinations each asked again";
         EXPECT_EQ(o.pauseCounts, std::vector<long>{500}) << "the title's pause alone";
         // The 2 is in column 21 and the blanks reach column 50, which takes in the place of a
         // message, columns 30 to 46.
         EXPECT_TRUE(o.showsAt(22, 1, destinationPrompt + "2" + std::string(29, ' ')))
             << "no message: " << o.row(22);
         EXPECT_EQ(pegs(o.board), "x.x.xxxxxxxxxxx") << "only the first jump made";
     }},
    {"redraw-without-pegs",
     [](const Outcome& o) {
         // The held frame may be absent, so it is checked before it is dereferenced; a failure
         // leaves only this check, and the other scripts still run.
         ASSERT_TRUE(o.lastHeldFrame);
         const Screen& moment = *o.lastHeldFrame;
         // A peg shows its green (the peg's colour over the hole's) at its top-left corner; at
         // that moment every hole shows its own colour there, and the frame's edge is drawn.
         EXPECT_EQ(moment.pixel(340, 235), frameColour);
         for (int hole = 1; hole <= holeCount; ++hole) {
             const Point p = pegPoint(hole);
             // On the final screen the corner is green exactly where the board has a peg, which
             // proves that this pixel can tell a peg from a bare hole.
             EXPECT_EQ(o.screen.pixel(p.x + 1, p.y + 1) == 2, o.board[hole] == peg) << hole;
             EXPECT_EQ(moment.pixel(p.x + 1, p.y + 1), holeColour) << "hole " << hole;
         }
         // Counts the pixels that are frame on the final screen but not yet at the held moment. At
         // least one shows that the moment lies before the frame is complete again.
         int frameGaps = 0;
         for (int y = 0; y < screenHeight; ++y) {
             for (int x = 0; x < screenWidth; ++x) {
                 frameGaps +=
                     o.screen.pixel(x, y) == frameColour && moment.pixel(x, y) != frameColour;
             }
         }
         EXPECT_GT(frameGaps, 0) << "the frame under the images' corners";
     }},
    {"drawn-pixels",
     [](const Outcome& o) {
         const auto golden = testing::readIndexedPng(ZEVRA_GOLDEN_DIR "/first-board-blank-5.png");
         // Without the reference picture there is nothing to compare, so the check ends here.
         ASSERT_TRUE(golden);
         int differences = 0;
         for (int y = 0; y < screenHeight; ++y) {
             for (int x = 0; x < screenWidth; ++x) {
                 // Differences are summed over the 640 x 350 pixels, so a changed picture gives
                 // one failure with a count, not one for each pixel.
                 differences += golden->at(x, y) != o.screen.pixel(x, y);
             }
         }
         EXPECT_EQ(differences, 0);
     }},
    {"A jump from an empty hole",
     [](const Outcome& o) {
         EXPECT_TRUE(o.showsAt(22, 30, "No peg to jump!!!"));
         EXPECT_EQ(o.step, Step::askSourceHole);
         // Holes 2, 7 and 11 are empty, and the refused jump has changed none of them.
         EXPECT_EQ(pegs(o.board), "x.xxxx.xxx.xxxx") << "as the two jumps left it";
     }},
    {"A blank hole outside the board",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::newGame);
         EXPECT_TRUE(o.showsAt(12, 5, "Enter number of circle to leave blank? "));
         // The second wait is the prompt shown again after the refused entry.
         EXPECT_EQ(o.inputWaits, 2);
     }},
    {"The rating of a quit before any count",
     [](const Outcome& o) {
         EXPECT_EQ(o.step, Step::endGame);
         EXPECT_TRUE(o.showsAt(22, 30, "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!")) << o.row(22);
     }},
};

TEST(Faithfulness, EveryScriptOnThePageShowsWhatThePageSays) {
    const auto scripts = scriptsOnThePage();
    for (const auto& [name, script] : scripts) {
        // The page and the table are compared both ways: a row without a check fails here, and the
        // loop after this one catches a check without a row. A new quirk therefore needs both.
        const auto check = checks.find(name);
        if (check == checks.end()) {
            ADD_FAILURE() << "the page's " << name << " has no check here";
            continue;
        }
        // Adds the row's name and script to each failure raised inside the check, which does not
        // know them itself.
        SCOPED_TRACE(name + ": " + script);
        const Outcome outcome = play(script);
        // Each script must stop short of ending the program, so the checks look at a game that is
        // still waiting for a key.
        EXPECT_EQ(outcome.status, 3) << "the keys run out while the game waits";
        check->second(outcome);
    }
    for (const auto& [name, check] : checks) {
        EXPECT_TRUE(scripts.contains(name)) << name << " is not on the page";
    }
}

} // namespace
} // namespace zevra
