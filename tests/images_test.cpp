/*
 * Checks the pictures the game builds for its title, holes and pegs: the stored images pixel by
 * pixel, the stores around them, and the screens shown while they are made. The ImagesTest cases
 * share one set of built images, made before the first of them and then only read, so their order
 * does not matter. imagePixels reads an image back from a store by its slot. The title's last
 * screen and the whole opening are played on consoles of their own, with a headless presenter in
 * place of a display.
 */
#include "core/game.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "graphics/title.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "support/pictures.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace zevra {
namespace {

using testing::BuiltImages;
using testing::imagePixels;
using testing::ImagePixels;

// The elements one image may fill: from slot up to, but not including, slot + elements. Slot 500
// with 194 elements covers 500 to 693.
struct UsedRange {
    SpriteSlot slot;
    std::size_t elements;
};

// No element outside the images' own ranges is ever written.
void expectOnlyRangesWritten(const SpriteStore& store, const std::vector<UsedRange>& used) {
    // An element counts as unwritten while it holds 0, so the store has to start zeroed. The
    // ASSERT returns from this helper at the first stray element, not from the test that called
    // it.
    for (std::size_t i = 0; i < store.size(); ++i) {
        const bool inside = std::any_of(used.begin(), used.end(), [i](const UsedRange& r) {
            return i >= r.slot && i < r.slot + r.elements;
        });
        if (!inside) {
            ASSERT_EQ(store[i], 0) << "element " << i;
        }
    }
}

// GoogleTest makes a new fixture object for each test, so the images hang on a static pointer to
// be built once for the suite. A test that wrote to a store would change what later tests see.
class ImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { built = new BuiltImages(); }
    static void TearDownTestSuite() { delete built; }
    static BuiltImages* built;
};
BuiltImages* ImagesTest::built = nullptr;

struct TitleCase {
    SpriteSlot slot;
    int width;
    int height;
    int colour;
    int blankBottomRows;
};

TEST_F(ImagesTest, TitleImagesHoldTheirTextWithBlankMargins) {
    const TitleCase cases[] = {
        {5000, 170, 17, 7, 3}, {500, 42, 16, 4, 2}, {1000, 74, 16, 4, 2}, {1500, 58, 16, 4, 2}};
    for (const TitleCase& c : cases) {
        const ImagePixels image = imagePixels(built->titleStore, c.slot);
        EXPECT_EQ(image.width, c.width) << c.slot;
        EXPECT_EQ(image.height, c.height) << c.slot;
        // Set equality asks for both colours: the text's must occur, and nothing but it and 0 may.
        EXPECT_EQ(image.colours(), (std::set<int>{0, c.colour})) << c.slot;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // For the 170 x 17 image with 3 blank rows this is columns 168 and 169 and rows 14
                // to 16.
                if (x >= image.width - 2 || y >= image.height - c.blankBottomRows) {
                    EXPECT_EQ(image.at(x, y), 0) << c.slot << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ImagesTest, TitleStoreIsWrittenOnlyWhereTheImagesAre) {
    // The lengths agree with four bit planes of whole-byte rows and four bytes more, in two-byte
    // elements: 170 pixels need 22 bytes, and 22 * 4 * 17 + 4 = 1500 bytes, or 750 elements.
    expectOnlyRangesWritten(built->titleStore, {{5000, 750}, {500, 194}, {1000, 322}, {1500, 258}});
}

TEST(Title, EndsLightGreyOnBlackWithTheLastWordInRed) {
    HeadlessPresenter presenter({});
    Console console(presenter);
    SpriteStore store(titleStoreElements);
    playTitle(console, store);
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.textColour(), 7);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(screen.cellText(1, 1), 'G');
    EXPECT_EQ(screen.cellText(1, 7), 'E');
    int red = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int p = screen.pixel(x, y);
            // The letters run from column 1 to column 7 of the first text row: seven cells of 8 x
            // 14 pixels, so 56 x 14.
            const bool inText = x < 56 && y < 14;
            EXPECT_TRUE(p == 0 || (p == 4 && inText)) << x << "," << y;
            red += p == 4;
        }
    }
    // Without a lower bound an all-black screen would pass the loop above.
    EXPECT_GT(red, 30);
    EXPECT_EQ(presenter.pausesSeen(), 1);
}

TEST_F(ImagesTest, HoleImagesAreBlueDiscsWithYellowNumerals) {
    const ImagePixels first = imagePixels(built->boardStore, holeSlot(1));
    for (int hole = 1; hole <= 15; ++hole) {
        const ImagePixels image = imagePixels(built->boardStore, holeSlot(hole));
        ASSERT_EQ(image.width, 41) << hole;
        ASSERT_EQ(image.height, 41) << hole;
        EXPECT_EQ(image.colours(), (std::set<int>{0, 1, 14})) << hole;
        for (auto [x, y] : {std::pair{0, 0}, {40, 0}, {0, 40}, {40, 40}}) {
            EXPECT_EQ(image.at(x, y), 0) << hole;
        }
        // The disc: 41 wide across its middle row, 31 high down its middle column.
        EXPECT_EQ(image.at(0, 20), 1);
        EXPECT_EQ(image.at(20, 5), 1);
        EXPECT_EQ(image.at(20, 4), 0);
        EXPECT_EQ(image.at(20, 35), 1);
        EXPECT_EQ(image.at(20, 36), 0);
        // Two hole images differ only in the numeral's cell (x 15 to 23, y 15 to 25).
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 41; ++x) {
                if (x < 15 || x > 23 || y < 15 || y > 25) {
                    // Hole 1 is the reference: outside the numeral's cell each image must equal
                    // it, pixel for pixel.
                    ASSERT_EQ(image.at(x, y), first.at(x, y)) << hole << " at " << x << "," << y;
                } else if (image.at(x, y) != 14) {
                    // The cell lies wholly on the disc, so what is not a yellow stroke there is
                    // blue, never the 0 of the corners.
                    ASSERT_EQ(image.at(x, y), 1) << hole << " at " << x << "," << y;
                }
            }
        }
    }
    int yellow = 0;
    for (int y = 0; y < 41; ++y) {
        yellow += first.at(20, y) == 14;
    }
    // The numeral 1 is one bar, 11 pixels high, in column 20. Equal counts for the whole image and
    // for that column prove that no yellow lies elsewhere.
    EXPECT_EQ(std::count(first.pixels.begin(), first.pixels.end(), 14), 11);
    EXPECT_EQ(yellow, 11);
}

TEST_F(ImagesTest, PegImagesAreCyanSquaresWithYellowNumerals) {
    for (int hole = 1; hole <= 15; ++hole) {
        const ImagePixels image = imagePixels(built->boardStore, pegSlot(hole));
        ASSERT_EQ(image.width, 16) << hole;
        ASSERT_EQ(image.height, 16) << hole;
        // No 0 here, unlike the holes: the square fills its 16 x 16 image to the corners.
        EXPECT_EQ(image.colours(), (std::set<int>{3, 14})) << hole;
    }
    const ImagePixels one = imagePixels(built->boardStore, pegSlot(1));
    int yellowInColumn8 = 0;
    for (int y = 0; y < 16; ++y) {
        yellowInColumn8 += one.at(8, y) == 14;
    }
    EXPECT_EQ(std::count(one.pixels.begin(), one.pixels.end(), 14), 11);
    EXPECT_EQ(yellowInColumn8, 11);
}

TEST_F(ImagesTest, BoardStoreIsWrittenOnlyWhereTheImagesAre) {
    std::vector<UsedRange> used;
    for (int hole = 1; hole <= 15; ++hole) {
        // By the same sum as for the titles, a 41-pixel row takes 6 bytes: 6 * 4 * 41 + 4 = 988
        // bytes, 494 elements. A 16-pixel row takes 2: 2 * 4 * 16 + 4 = 132 bytes, 66 elements.
        used.push_back({holeSlot(hole), 494});
        used.push_back({pegSlot(hole), 66});
    }
    EXPECT_LT(holeSlot(15) + 494, pegSlot(1));
    expectOnlyRangesWritten(built->boardStore, used);
}

TEST_F(ImagesTest, TheScreenIsBlankWhenTheBuildReturns) {
    const auto& pixels = built->console.screen().pixels();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](auto p) { return p == 0; }));
}

} // namespace
} // namespace zevra

namespace zevra {
namespace {

// What a real display is given to show during start-up: the screen at every held frame (each
// capture, each blank between passes), and at the title's pause.
class OpeningWatcher : public HeadlessPresenter {
public:
    OpeningWatcher() : HeadlessPresenter({}) {}
    // Stores a copy, since the game goes on drawing on the same screen after the call.
    void holdFrame(const Screen& screen) override { captured.push_back(screen); }
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        // The copy is taken first; the base class then handles the pause as in any headless run.
        pausedOn.push_back(screen);
        HeadlessPresenter::pause(length, screen, keys);
    }
    std::vector<Screen> captured; // every held frame
    std::vector<Screen> pausedOn;
};

std::string rowOne(const Screen& screen) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text += screen.cellText(1, column);
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Opening, EveryTitleScreenAndEveryImagePassIsShownInOrder) {
    OpeningWatcher watcher;
    Console console(watcher);
    Game game(console);
    EXPECT_THROW(game.play(), ProgramExit) << "no keys: the run ends at the first prompt";
    // The maker's line on green through its pause.
    ASSERT_EQ(watcher.pausedOn.size(), 1u);
    EXPECT_EQ(rowOne(watcher.pausedOn[0]), "Kelvarinoth Presents:");
    EXPECT_EQ(watcher.pausedOn[0].background(), 2);
    // Then each title text as it is captured, and each pass of the build: the disc with its
    // numeral, then the square beside it, then the blank screen before the next pass.
    ASSERT_EQ(watcher.captured.size(), 4u + 3u * 15u);
    const char* titles[] = {"Kelvarinoth Presents:", "T H E", "Z E V R A", "G A M E"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rowOne(watcher.captured[i]), titles[i]) << i;
        EXPECT_EQ(watcher.captured[i].background(), 2) << i;
    }
    for (int hole = 1; hole <= 15; ++hole) {
        // Four title captures come first, then three frames a pass: hole 1 has frames 4, 5 and 6,
        // hole 15 has 46, 47 and 48.
        const auto pass = static_cast<std::size_t>(4 + 3 * (hole - 1));
        const Screen& disc = watcher.captured[pass];
        const Screen& square = watcher.captured[pass + 1];
        const Screen& blank = watcher.captured[pass + 2];
        EXPECT_TRUE(std::all_of(blank.pixels().begin(), blank.pixels().end(),
                                [](std::uint8_t p) { return p == 0; }))
            << "the blank after pass " << hole;
        EXPECT_EQ(disc.pixel(300, 175), 1) << "the disc's left edge, pass " << hole;
        EXPECT_EQ(disc.pixel(200, 45), 0) << "no square yet, pass " << hole;
        EXPECT_EQ(square.pixel(200, 45), 3) << "the square, pass " << hole;
        EXPECT_EQ(square.pixel(300, 175), 1) << "the disc stays while the square is drawn";
        // Its own numeral: the tens bar for 10 to 15 only.
        EXPECT_EQ(disc.pixel(315, 175) == 14, hole >= 10) << hole;
        // Both points are in the first column of the numeral's cell, where the tens bar stands: 15
        // pixels into the disc's image (300 + 15) and 3 into the square's (200 + 3).
        EXPECT_EQ(square.pixel(203, 52) == 14, hole >= 10) << hole;
    }
}

} // namespace
} // namespace zevra
