#include "graphics/board_picture.hpp"

#include "graphics/hole_and_peg_images.hpp"
#include "graphics/title.hpp"

namespace zevra {

namespace {

void stampHoles(Screen& screen, const SpriteStore& boardStore, PutMode mode) {
    for (int hole = 1; hole <= holeCount; ++hole) {
        screen.stampImage(holePoint(hole), boardStore, holeSlot(hole), mode);
    }
}

} // namespace

void drawFrame(Screen& screen) {
    for (int i = 1; i <= frameTriangles; ++i) {
        const Triangle t = frameTriangle(i);
        screen.drawLine(t.apex, t.right, frameColour);
        screen.drawLine(t.apex, t.left, frameColour);
        screen.drawLine(t.left, t.right, frameColour);
    }
}

void stampPegs(Screen& screen, const SpriteStore& boardStore, const Board& board) {
    for (int hole = 1; hole <= holeCount; ++hole) {
        if (board[static_cast<std::size_t>(hole)] == peg) {
            screen.stampImage(pegPoint(hole), boardStore, pegSlot(hole), PutMode::Xor);
        }
    }
}

void drawBoard(Screen& screen, const SpriteStore& boardStore, const SpriteStore& titleStore,
               const Board& board) {
    // On a cleared screen Xor shows every image as itself and keeps the frame pixels that lie
    // under the background corners of the hole images.
    drawFrame(screen);
    stampHoles(screen, boardStore, PutMode::Xor);
    stampPegs(screen, boardStore, board);
    for (int i = 1; i <= titleBoxTriangles; ++i) {
        const Triangle t = titleBoxTriangle(i);
        screen.drawLine(t.apex, t.right, titleBoxEdgeColour);
        screen.drawLine(t.apex, t.left, titleBoxEdgeColour);
        screen.drawLine(t.left, t.right, titleBoxEdgeColour);
    }
    screen.floodFill(titleBoxInside, titleBoxColour, titleBoxEdgeColour);
    for (const TitleText& title : titleTexts) {
        screen.stampImage(title.boxPoint, titleStore, title.slot, PutMode::Xor);
    }
    screen.setColours(playTextColour, 0);
}

void redrawBoard(Screen& screen, const SpriteStore& boardStore, const Board& board) {
    // Fresh hole images take every peg away (and the frame pixels under their corners), so the
    // pegs go back from the board as it is now and the frame is drawn again over the corners.
    stampHoles(screen, boardStore, PutMode::Replace);
    // For that moment every peg has vanished, and the player saw it.
    screen.holdFrame();
    stampPegs(screen, boardStore, board);
    drawFrame(screen);
}

} // namespace zevra
