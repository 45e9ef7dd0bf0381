// The entry of the web page: the game on the page's canvas, keys from the page. Every call
// between the two is declared in presenters/web/web_bridge.hpp.

#include "core/coach.hpp"
#include "core/game.hpp"
#include "platform/program_exit.hpp"
#include "presenters/web/web_bridge.hpp"
#include "presenters/web/web_presenter.hpp"
#include "rules/analysis.hpp"

#include <algorithm>
#include <array>
#include <emscripten.h>
#include <optional>
#include <string>

namespace {

zevra::Console* runningConsole = nullptr;

// The coach watches every game, working nothing out until the page turns it on; from then on
// its line goes to the page at each turn.
zevra::Coach coach;
bool coachSpeaks = false;

zevra::page::State stateOf(const zevra::Game& game) {
    zevra::page::State state;
    const zevra::Phase phase = zevra::phaseOf(game.currentStep());
    state.step = static_cast<int>(phase);
    state.pegs = zevra::positionOf(game.board());
    if (phase == zevra::Phase::destination) {
        state.sourceHole = zevra::holeNamed(game.sourceHole()).value_or(0);
    }
    return state;
}

// Where the replay question stands on the screen, for the page's end notice: x, y, width and
// height in screen pixels, all zero when it is not there.
std::array<int, 4> replayQuestionOf(const zevra::Game& game) {
    const auto box = game.replayQuestion();
    if (!box) {
        return {};
    }
    return {box->topLeft.x, box->topLeft.y, box->width, box->height};
}

// ---- The screen's words and the jumps, told to the page.

// The line the game reads now (its question and what is typed so far, up to the cursor at
// least), its row and the cursor's place in it, and the game's message or rating; at the end,
// the replay question.
zevra::page::TextLines textLinesOf(const zevra::Game& game, const zevra::Screen& screen) {
    zevra::page::TextLines lines;
    lines.message = std::string(game.message());
    switch (game.currentStep()) {
    case zevra::Step::newGame:
    case zevra::Step::askSourceHole:
    case zevra::Step::askDestinationHole: {
        const zevra::TextPosition at = screen.cursor();
        int end = at.column - 1;
        for (int column = 1; column <= zevra::textColumns; ++column) {
            if (screen.cellText(at.row, column) != ' ') {
                end = std::max(end, column);
            }
        }
        for (int column = 1; column <= end; ++column) {
            lines.prompt += screen.cellText(at.row, column);
        }
        lines.row = at.row;
        lines.cursor = at.column - 1;
        break;
    }
    case zevra::Step::endGame:
        lines.prompt = std::string(zevra::messages::playAgain);
        break;
    default:
        break;
    }
    return lines;
}

void tellTextLinesWhenChanged(const zevra::page::TextLines& lines) {
    static zevra::page::TextLines told;
    if (lines != told) {
        told = lines;
        zevra::page::tellTextLines(lines);
    }
}

} // namespace

// The page's calls into the game that read the screen, and the coach's switch.
extern "C" {

EMSCRIPTEN_KEEPALIVE void zevraCoach(int on) {
    coachSpeaks = on != 0;
    zevra::page::tellCoachLine(coachSpeaks ? coach.lineNow() : std::string{});
}

EMSCRIPTEN_KEEPALIVE int zevraScreenScrolls() {
    return runningConsole == nullptr ? 0 : static_cast<int>(runningConsole->screen().scrollCount());
}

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
    static const zevra::Game* runningGame = nullptr;
    static zevra::WebPresenter presenter([] { return stateOf(*runningGame); });
    static zevra::Console console(presenter);
    runningConsole = &console;
    static zevra::Game game(console);
    runningGame = &game;
    // The page keeps the keys of the game in progress, which determine it, to replay them
    // after a reload.
    console.onKeyReceived([](zevra::Key key) { zevra::page::tellKeyReceived(key); });
    presenter.onPresent(
        [](const zevra::Screen& screen) { tellTextLinesWhenChanged(textLinesOf(game, screen)); });
    // Each jump the game made, told as its redraw begins.
    game.onStep([](zevra::Step step, const zevra::Board& board) {
        if (step == zevra::Step::redrawBoard) {
            if (const auto jump = game.jumpMade()) {
                zevra::page::tellJump(jump->from, jump->over, jump->to, zevra::countPegsOn(board));
            }
        }
    });
    game.onStep([](zevra::Step step, const zevra::Board&) {
        if (step == zevra::Step::newGame) {
            zevra::page::tellNewGame();
        }
    });
    game.onStep([](zevra::Step step, const zevra::Board& board) {
        if (!coachSpeaks) {
            coach.watch(step, board);
        } else if (const auto line = coach.lineFor(step, board)) {
            zevra::page::tellCoachLine(*line);
        }
    });
    int status = zevra::exitStatus::success;
    try {
        game.play();
    } catch (const zevra::ProgramExit& exit) {
        status = exit.status();
        emscripten_log(EM_LOG_ERROR, "%s", exit.what());
    }
    zevra::page::tellState(stateOf(game));
    zevra::page::tellEnded(status, replayQuestionOf(game));
    return status;
}
