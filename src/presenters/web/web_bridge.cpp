/*
 * Carries values from the game to the methods of Module.zevraPage. The functions in zevra::page
 * flatten their arguments to numbers and heap pointers and pass them to JavaScript stubs, which
 * turn them back into array views, arrays or strings. The two async stubs suspend the C++ caller
 * until the page's promise settles; the others are plain synchronous calls.
 */
#include "presenters/web/web_bridge.hpp"

#include <emscripten.h>
#include <string>

namespace {

// clang-format off
EM_JS(void, showFrameInPage, (const std::uint8_t* indices, int indexCount,
                              const std::uint32_t* palette, int cursorCount,
                              const int* cursorRects, int cursorColour, int boxCount,
                              const int* boxes, int plainColour), {
    Module.zevraPage.showFrame(indices ? HEAPU8.subarray(indices, indices + indexCount) : null,
                               HEAPU32.subarray(palette >> 2, (palette >> 2) + 16),
                               HEAP32.subarray(cursorRects >> 2,
                                               (cursorRects >> 2) + 4 * cursorCount),
                               cursorColour >>> 0,
                               HEAP32.subarray(boxes >> 2, (boxes >> 2) + 4 * boxCount),
                               plainColour);
});
// The await suspends the C++ stack, so page events can call the exported functions before this
// returns; the build needs Asyncify or JSPI for it.
EM_ASYNC_JS(void, sleepInPage, (int milliseconds), {
    await Module.zevraPage.sleep(milliseconds);
});
EM_ASYNC_JS(void, holdFrameInPage, (), {
    await Module.zevraPage.holdFrame();
});
EM_JS(void, tellPageTheState, (int step, int pegs, int sourceHole), {
    Module.zevraPage.state(step, pegs, sourceHole);
});
EM_JS(void, tellPageTheKey, (int character, int scanCode), {
    Module.zevraPage.keyReceived(character, scanCode);
});
EM_JS(void, tellPageANewGame, (), { Module.zevraPage.newGame(); });
// Array.from copies the four ints, so the page may keep them after the caller's box is gone.
EM_JS(void, tellPageTheGameEnded, (int status, const int* box), {
    Module.zevraPage.ended(status, Array.from(HEAP32.subarray(box >> 2, (box >> 2) + 4)));
});
EM_JS(void, tellPageTheCoachLine, (const char* line), {
    Module.zevraPage.coachLine(UTF8ToString(line));
});
EM_JS(void, tellPageTheTextLines, (const char* prompt, int row, int cursor, const char* message), {
    Module.zevraPage.textLines(UTF8ToString(prompt), row, cursor, UTF8ToString(message));
});
// In doubles: a pause of the slowest count rate is longer than an int's microseconds.
EM_JS(void, tellPageThePause, (double asked, double waited), {
    Module.zevraPage.paused(asked, waited);
});
EM_JS(void, tellPageTheJump, (int from, int over, int into, int pegsLeft), {
    Module.zevraPage.jumped(from, over, into, pegsLeft);
});
// clang-format on

} // namespace

namespace zevra::page {

// The page gets views of the heap, not copies, so it must use them before returning: the memory
// behind them is the caller's. The palette needs 16 entries, since the stub's view spans 16
// whatever the span's size.
void showFrame(const Screen& screen, std::span<const std::uint32_t> palette,
               std::span<const int> cursorRects, std::uint32_t cursorColour,
               const std::optional<Change>& change) {
    // Rectangles cross as a count of four-int groups: 8 ints give 2. Without a change the null
    // indices reach the page as null, with no boxes and -1.
    showFrameInPage(
        change ? screen.pixels().data() : nullptr, static_cast<int>(screen.pixels().size()),
        palette.data(), static_cast<int>(cursorRects.size() / 4), cursorRects.data(),
        static_cast<int>(cursorColour), change ? static_cast<int>(change->boxes.size() / 4) : 0,
        change ? change->boxes.data() : nullptr, change ? change->plainColour : -1);
}

void sleep(int milliseconds) {
    sleepInPage(milliseconds);
}

void holdShownFrame() {
    holdFrameInPage();
}

void tellState(const State& state) {
    tellPageTheState(static_cast<int>(state.step), static_cast<int>(state.pegs), state.sourceHole);
}

void tellKeyReceived(Key key) {
    // Through unsigned char a character above 127 stays positive: byte 0xE1 arrives as 225, not
    // -31 as from a signed char.
    tellPageTheKey(static_cast<unsigned char>(key.character), key.scanCode);
}

void tellNewGame() {
    tellPageANewGame();
}

void tellEnded(int status, std::span<const int, 4> questionBox) {
    tellPageTheGameEnded(status, questionBox.data());
}

void tellCoachLine(std::string_view line) {
    // A string_view need not end in a zero, which UTF8ToString looks for, hence the copy.
    const std::string text(line);
    tellPageTheCoachLine(text.c_str());
}

void tellTextLines(const TextLines& lines) {
    tellPageTheTextLines(lines.prompt.c_str(), lines.row, lines.cursor, lines.message.c_str());
}

void tellPause(std::chrono::microseconds asked, std::chrono::microseconds waited) {
    tellPageThePause(static_cast<double>(asked.count()), static_cast<double>(waited.count()));
}

void tellJump(int from, int over, int into, int pegsLeft) {
    tellPageTheJump(from, over, into, pegsLeft);
}

} // namespace zevra::page
