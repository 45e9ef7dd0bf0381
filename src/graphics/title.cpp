/*
 * Prints each title text alone at the top left and captures it into titleStore, from where
 * drawBoard later stamps it into the title box.
 */
#include "graphics/title.hpp"

namespace zevra {

namespace {

void showTitleText(Screen& screen, const TitleText& title) {
    screen.moveCursor(1, 1);
    // Only the text colour is compared, so titleBackground must already be set, as playTitle does
    // before the first text.
    if (screen.textColour() != title.colour) {
        screen.setColours(title.colour, titleBackground);
    }
    screen.printLine(title.text);
}

void captureTitleText(Screen& screen, const TitleText& title, SpriteStore& titleStore) {
    screen.captureImage(Point{0, 0}, title.captureCorner, titleStore, title.slot);
}

} // namespace

void playTitle(Console& console, SpriteStore& titleStore) {
    Screen& screen = console.screen();
    const TitleText& maker = titleTexts[0];
    screen.setGraphicsMode();
    screen.setColours(maker.colour, titleBackground);
    screen.clearScreen();
    showTitleText(screen, maker);
    console.busyWait(titlePause);
    captureTitleText(screen, maker, titleStore);

    // The words follow one another with no pause: each is on the screen for its capture only.
    for (std::size_t i = 1; i < titleTexts.size(); ++i) {
        screen.clearScreen();
        showTitleText(screen, titleTexts[i]);
        // The capture has to come before the next pass clears the word away.
        captureTitleText(screen, titleTexts[i], titleStore);
    }
    // Ends the title's background 2 before startUp goes on to draw the hole images.
    screen.setColours(7, 0);
}

} // namespace zevra
