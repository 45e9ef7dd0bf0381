#include "graphics/hole_and_peg_images.hpp"

#include "graphics/numerals.hpp"

namespace zevra {

void buildHoleAndPegImages(Screen& screen, SpriteStore& boardStore) {
    // The two drawing areas do not overlap, so each pass draws both pictures before clearing.
    for (int hole = 1; hole <= 15; ++hole) {
        screen.drawCircle(holeDrawingCentre, holeRadius, holeColour);
        screen.floodFill(holeDrawingCentre, holeColour);
        drawNumeral(screen, hole, holeNumeralCell);
        screen.captureImage(holeCaptureTopLeft, holeCaptureBottomRight, boardStore, holeSlot(hole));
        screen.fillBox(pegTopLeft, pegBottomRight, pegColour);
        drawNumeral(screen, hole, pegNumeralCell);
        screen.captureImage(pegTopLeft, pegBottomRight, boardStore, pegSlot(hole));
        screen.clearScreen();
        // The blank screen between two passes was a picture of its own.
        screen.holdFrame();
    }
}

} // namespace zevra
