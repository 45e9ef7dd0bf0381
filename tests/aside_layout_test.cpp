// Where a window in full screen shows the line beside the screen (the coach's): in a bar
// beside the picture or above it, else over the picture's bottom text row, never over what
// the game draws; its words in whole lines.
#include "platform/screen.hpp"
#include "presenters/window/aside_layout.hpp"
#include "support/rects.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zevra {
namespace {

using testing::inside;
using testing::overlap;

// Its 47 characters hold single spaces and none at the ends, so the wrapped lines joined by one
// space can be compared with it exactly.
constexpr std::string_view coachLine = "Can still be won: 1,550 ways - 14 over 9 into 5";

enum class Where { leftBar, topBar, bottomBand };
struct Desktop {
    int width;
    int height;
    Where where;
    // Screen pixels to each side of a font dot, so a character cell is cellWidth * dotSize by
    // cellHeight * dotSize pixels.
    int dotSize;
};
// The proportions choose the place: 1024 x 768 and 1600 x 1200 are 4:3 and expect the band, 1280 x
// 1024 is squarer and expects the top bar, and the wider ones expect the left bar.
const Desktop desktops[] = {
    {1920, 1080, Where::leftBar, 2},   {1366, 768, Where::leftBar, 2},
    {2560, 1080, Where::leftBar, 2},   {3840, 2160, Where::leftBar, 4},
    {1280, 800, Where::leftBar, 1},    {1280, 1024, Where::topBar, 2},
    {1024, 768, Where::bottomBand, 1}, {1600, 1200, Where::bottomBand, 2},
};

TEST(AsideLayout, StandsBesideThePictureOrOverItsEmptyRowAndNeverOverTheGame) {
    for (const Desktop& desktop : desktops) {
        SCOPED_TRACE(std::to_string(desktop.width) + " x " + std::to_string(desktop.height));
        const auto layout = asideLayout(desktop.width, desktop.height, coachLine);
        // Stops the test here when there is no layout, as everything below dereferences it.
        ASSERT_TRUE(layout);
        const Rect picture = fitDisplayAspect(desktop.width, desktop.height);
        EXPECT_EQ(layout->dotSize, desktop.dotSize);
        EXPECT_EQ(layout->overPicture, desktop.where == Where::bottomBand);
        if (desktop.where == Where::leftBar) {
            EXPECT_EQ(layout->area, (Rect{0, 0, picture.x, desktop.height}));
            EXPECT_GE(layout->columns, static_cast<std::size_t>(fewestAsideColumns));
        } else if (desktop.where == Where::topBar) {
            EXPECT_EQ(layout->area, (Rect{0, 0, desktop.width, picture.y}));
        } else {
            // The row below the scrolling ones, where the game prints nothing.
            const int bandTop = picture.y + picture.height * scrollingRows / textRows;
            // The height is what remains down to the picture's bottom edge, so a bandTop rounded
            // down by the integer division leaves no uncovered strip.
            EXPECT_EQ(layout->area, (Rect{picture.x, bandTop, picture.width,
                                          picture.y + picture.height - bandTop}));
        }
        ASSERT_FALSE(layout->lines.empty());
        std::string words;
        for (std::size_t i = 0; i < layout->lines.size(); ++i) {
            const std::string& line = layout->lines[i];
            EXPECT_LE(line.size(), layout->columns) << line;
            const int dot = layout->dotSize;
            // Line i starts i cell heights below topLeft, and its width counts one cell for each
            // byte, which holds for this ASCII text.
            const Rect shown{layout->topLeft.x,
                             layout->topLeft.y + static_cast<int>(i) * cellHeight * dot,
                             static_cast<int>(line.size()) * cellWidth * dot, cellHeight * dot};
            EXPECT_TRUE(inside(shown, layout->area)) << line;
            // The bottom band lies on the picture by design, so only the bars must keep clear of
            // it.
            if (!layout->overPicture) {
                EXPECT_FALSE(overlap(shown, picture)) << line;
            }
            // A word cut across two lines would gain a space here and fail the comparison after
            // the loop.
            words += (words.empty() ? "" : " ") + line;
        }
        // Every word shows, each whole, on these desktops.
        EXPECT_EQ(words, coachLine);
    }
}

TEST(AsideLayout, ShowsNothingForNoLine) {
    // The same desktop has room for coachLine above, so only the empty text can be the reason for
    // no layout.
    EXPECT_FALSE(asideLayout(1920, 1080, ""));
}

TEST(WrapWords, BreaksBetweenWordsAndCutsOnlyAWordLongerThanALine) {
    // "Can still be" fills 12 columns exactly, while "won: 1,550 ways" would need 15, so "ways"
    // moves down. The 11 letters of "abcdefghijk" are cut 4, 4 and 3, and "lm" does not fit after
    // "ijk". Empty text gives no lines, not one empty line.
    const struct {
        std::string_view text;
        std::size_t columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"Can still be won: 1,550 ways", 12, {"Can still be", "won: 1,550", "ways"}},
        {"Can still be won: 1,550 ways", 100, {"Can still be won: 1,550 ways"}},
        {"  two   spaces  ", 20, {"two spaces"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"exactly ten", 10, {"exactly", "ten"}},
        {"abcdefghijk lm", 4, {"abcd", "efgh", "ijk", "lm"}},
        {"", 8, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapWords(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
    }
}

} // namespace
} // namespace zevra
