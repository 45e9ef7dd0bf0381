// The entry of the web page: the game on the page's canvas, keys from the page. The page calls
// zevraKey for every key and zevraClick for every click or tap on the canvas; zevraScreenPixels and
// zevraScreenPalette let it (and its test) read the screen; zevraEnded tells it that the player
// declined another game.

#include "core/game.hpp"
#include "platform/program_exit.hpp"
#include "presenters/web_presenter.hpp"

#include <array>
#include <emscripten.h>

namespace {

zevra::Console* runningConsole = nullptr;

// clang-format off
EM_JS(void, tellPageTheGameEnded, (int status), { Module.zevraEnded(status); });
// clang-format on

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zevraKey(int character, int scanCode) {
    zevra::WebPresenter::keyTyped(
        zevra::Key{static_cast<char>(character), static_cast<std::uint8_t>(scanCode)});
}

EMSCRIPTEN_KEEPALIVE void zevraClick(int x, int y, int canvasWidth, int canvasHeight) {
    zevra::WebPresenter::clicked(zevra::Point{x, y}, canvasWidth, canvasHeight);
}

// The text of the screen's 25 rows of 80 cells, for the page's screen-reader mirror.
EMSCRIPTEN_KEEPALIVE const char* zevraScreenText() {
    static std::array<char, zevra::textRows * zevra::textColumns + 1> text{};
    if (runningConsole == nullptr) {
        return text.data();
    }
    for (int row = 1; row <= zevra::textRows; ++row) {
        for (int column = 1; column <= zevra::textColumns; ++column) {
            text[static_cast<std::size_t>((row - 1) * zevra::textColumns + column - 1)] =
                runningConsole->screen().cellText(row, column);
        }
    }
    return text.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zevraScreenPixels() {
    return runningConsole != nullptr ? runningConsole->screen().pixels().data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE unsigned zevraScreenPalette(int index) {
    if (runningConsole == nullptr || index < 0 || index >= zevra::colourIndices) {
        return 0;
    }
    const zevra::Rgb colour =
        runningConsole->screen().displayPalette()[static_cast<std::size_t>(index)];
    return (unsigned{colour.r} << 16) | (unsigned{colour.g} << 8) | colour.b;
}

} // extern "C"

int main() {
    // Kept after the run, so the page can still show and read the last screen.
    static zevra::WebPresenter presenter;
    static zevra::Console console(presenter);
    runningConsole = &console;
    zevra::Game game(console);
    int status = zevra::exitStatus::success;
    try {
        game.play();
    } catch (const zevra::ProgramExit& exit) {
        status = exit.status();
        emscripten_log(EM_LOG_ERROR, "%s", exit.what());
    }
    tellPageTheGameEnded(status);
    return status;
}
