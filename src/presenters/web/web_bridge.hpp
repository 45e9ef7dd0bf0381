#pragma once
// Every call between the game and its web page, both ways, declared here and nowhere else. The
// page's side is the bridge object of web/page.js; the build exports the functions below (the
// emscripten flag EXPORTED_FUNCTIONS lists them) and the page passes its own as `zevraPage`.

#include "platform/keys.hpp"
#include "platform/screen.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zevra::page {

// What the game tells the page each time it begins to wait: where the run stands (the number
// of its part, from the game's list of steps, which bridge.js's STEP names in the same order),
// which holes hold pegs (bit n - 1 for hole n, the analysis's order) and, at the destination, the
// hole chosen to move from (0: none).
struct State {
    int step = 0;
    std::uint32_t pegs = 0;
    int sourceHole = 0;
};

// The game's calls into the page (Module.zevraPage in the page).
// A frame: the screen's indices (only when the picture changed), its 16 colours as 0xRRGGBB,
// the typing cursor's bands in screen pixels and their colour; and, when the picture changed,
// the boxes of it to draw again (x, y, width, height, in screen pixels) and, for a picture to
// be drawn whole, the colour index it is drawn over (else -1): then the boxes are the parts
// unlike that colour.
struct Change {
    std::vector<int> boxes;
    int plainColour = -1;
};
void showFrame(const Screen& screen, std::span<const std::uint32_t> palette,
               std::span<const int> cursorRects, std::uint32_t cursorColour,
               const std::optional<Change>& change);
// Sleeps until the page has news for the game (a key, a tap) or the time is up (never, for a
// negative time); the page runs meanwhile.
void sleep(int milliseconds);
// A pause the game asked to last `asked` is over, after `waited` by the page's clock (none
// while a kept game replays, which skips its pauses).
void tellPause(std::chrono::microseconds asked, std::chrono::microseconds waited);
// Waits until the page has drawn the frame given last at a display frame of its own, so that
// the next one is drawn a display frame later; keys typed meanwhile wait for the game.
void holdShownFrame();
// The game waits for input now, in this state.
void tellState(const State& state);
// The game has received that key (every key it reads, in order).
void tellKeyReceived(Key key);
// A new game begins: the blank-hole question comes next.
void tellNewGame();
// The game has ended with that status; the last screen stays readable. The box (screen
// pixels: x, y, width, height) is where its last question stands, for the page's end notice to
// cover; all zero when there is none on the screen.
void tellEnded(int status, std::span<const int, 4> questionBox);
// The coach's line beside the picture (empty: none), while the page's coach is on.
void tellCoachLine(std::string_view line);

// ---- The screen's words and the moves, for a page that shows the picture too small to read
// and for what a screen reader hears.

// The text the player reads now: the line the game asks on (its question and what is typed so
// far) and its row on the screen (1 to 25; 0: none), where the typing cursor stands in it (a
// character's index; -1 while no line is read), and the message or the rating beside the turn
// (empty: none).
struct TextLines {
    std::string prompt;
    int row = 0;
    int cursor = -1;
    std::string message;
    friend bool operator==(const TextLines&, const TextLines&) = default;
};
// Told whenever the text lines change.
void tellTextLines(const TextLines& lines);
// A jump made: the peg in `from` jumped over `over` into `into`; `pegsLeft` pegs are left.
void tellJump(int from, int over, int into, int pegsLeft);

} // namespace zevra::page

// The page's calls into the game.
extern "C" {
// A key typed: a character, or 0 and a scan code. 0 when refused (too many keys wait), else 1.
int zevraKey(int character, int scanCode);
// A click or a tap at a point of a canvas of that size: 0 when refused, else 1.
int zevraClick(int x, int y, int canvasWidth, int canvasHeight);
// 1 when a click at that point would type something now.
int zevraClickTargetAt(int x, int y, int canvasWidth, int canvasHeight);
// Which target a tap at that point reaches now (the same number for the same target; -1: none).
int zevraTapTargetAt(int x, int y, int canvasWidth, int canvasHeight);
// A hole chosen on the page's pad (1 to 15), typed as the game offers it: 0 when refused or
// when the game asks for no hole, else 1.
int zevraChooseHole(int hole);
// 1 while the game asks for a hole (from the blank-hole prompt to the last jump).
int zevraHolesOffered();
// How many text rows the screen has scrolled up since the run began.
int zevraScreenScrolls();
// The picture the page was last given, fitted to a canvas of that size as the window fits it
// (presenters/picture_fit.hpp): the area of the canvas (x, y, width, height) that a box of
// screen pixels shows in, empty where the box is.
const int* zevraPictureArea(int canvasWidth, int canvasHeight, int x, int y, int width, int height);
// Draws rows of that area of the canvas's picture (the fit of the last zevraPictureArea) as the
// canvas's RGBA bytes into zevraPicturePixels, as many rows from the area's top as fit there at
// once (at least one): the number drawn, 0 when the area is empty.
int zevraDrawPicture(int x, int y, int width, int height);
const std::uint32_t* zevraPicturePixels();
// The keys waiting now are a kept game's, typed again: the game takes them at once, with no
// pauses, no held frames and nothing shown, until none is left; then it shows where it stands.
void zevraReplayKept();
// The most keys the game has taken between two turns it gave the page.
int zevraLongestKeyRun();
// The coach on (1) or off (0): while it is on, the game tells the page its line at each turn.
void zevraCoach(int on);
// The screen's 25 rows of 80 cells of text, its 640 x 350 colour indices and its colours.
const char* zevraScreenText();
const std::uint8_t* zevraScreenPixels();
unsigned zevraScreenPalette(int index);
}
