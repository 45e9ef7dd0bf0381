// The speed of the game's own work: a turn's redraw and count, the board, the image build, the
// title, the line parser, a whole winning game through the real step loop, and the coach's
// analysis; and the window's fit of the board, whole and one text cell of it.
#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "graphics/title.hpp"
#include "platform/number_parser.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"
#include "presenters/picture_fit.hpp"
#include "rules/analysis.hpp"
#include "rules/board.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <variant>

namespace {

using namespace zevra;

// One turn's two answers, each ended by a newline: jump(4, 1) gives 4, then 1.
std::string jump(int from, int to) {
    return std::to_string(from) + "\n" + std::to_string(to) + "\n";
}

// The leading 1 picks the empty hole, which leaves 14 pegs; the 13 jumps take one peg each, so one
// is left. Each jump relies on the pegs and holes the earlier ones leave, so the order matters.
// The closing n turns down another game.
const std::string winningGame = "1\n" + jump(4, 1) + jump(9, 2) + jump(11, 4) + jump(12, 5) +
                                jump(2, 7) + jump(3, 8) + jump(10, 3) + jump(1, 6) + jump(7, 9) +
                                jump(14, 12) + jump(6, 13) + jump(12, 14) + jump(15, 13) + "n";

// Fills both stores once, so that a measure which draws the board does not time the making of its
// pictures.
struct Stores {
    Stores() {
        playTitle(console, titleStore);
        buildHoleAndPegImages(console.screen(), boardStore);
    }
    // Declared before the console, which is built from it: members are made in the order they are
    // declared.
    HeadlessPresenter presenter{{}};
    Console console{presenter};
    SpriteStore titleStore{titleStoreElements};
    SpriteStore boardStore{boardStoreElements};
};

// A full board with one blank hole.
Board boardWithBlank(int hole) {
    Board board{};
    resetBoard(board);
    board[static_cast<std::size_t>(hole)] = empty;
    return board;
}

void BM_Turn(benchmark::State& state) {
    Stores stores;
    Board board = boardWithBlank(1);
    Screen& screen = stores.console.screen();
    drawBoard(screen, stores.boardStore, stores.titleStore, board);
    for (auto _ : state) {
        redrawBoard(screen, stores.boardStore, board);
        benchmark::DoNotOptimize(countPegsOn(board));
    }
}
BENCHMARK(BM_Turn);

void BM_DrawBoard(benchmark::State& state) {
    Stores stores;
    const Board board = boardWithBlank(5);
    Screen& screen = stores.console.screen();
    for (auto _ : state) {
        screen.clearScreen();
        drawBoard(screen, stores.boardStore, stores.titleStore, board);
    }
}
BENCHMARK(BM_DrawBoard);

void BM_BuildHoleAndPegImages(benchmark::State& state) {
    Screen screen;
    SpriteStore store(boardStoreElements);
    for (auto _ : state) {
        buildHoleAndPegImages(screen, store);
    }
}
BENCHMARK(BM_BuildHoleAndPegImages)->Unit(benchmark::kMicrosecond);

void BM_PlayTitle(benchmark::State& state) {
    HeadlessPresenter presenter({});
    Console console(presenter);
    SpriteStore store(titleStoreElements);
    for (auto _ : state) {
        playTitle(console, store);
    }
}
BENCHMARK(BM_PlayTitle)->Unit(benchmark::kMicrosecond);

// The board's picture fitted to a window (1440 x 1080: full screen at 1920 x 1080, 1280 x 960:
// the default window), whole as a new window draws it, or one cell as a key's echo does.
void BM_FitPicture(benchmark::State& state) {
    Stores stores;
    const Board board = boardWithBlank(5);
    Screen& screen = stores.console.screen();
    drawBoard(screen, stores.boardStore, stores.titleStore, board);
    const PictureFit fit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Rect area = state.range(2) == 0 ? Rect{0, 0, fit.width(), fit.height()}
                                          : fit.areaOf(cellOnScreen(TextPosition{12, 44}));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(fit.width()) * fit.height());
    for (auto _ : state) {
        fit.draw(screen, area, pixels.data(), area.width);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_FitPicture)
    ->Args({1440, 1080, 0})
    ->Args({1280, 960, 0})
    ->Args({1440, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ParseNumber(benchmark::State& state) {
    const char* lines[] = {"12", "  -3.5E+2 ", "abc", "1e40", ""};
    std::size_t i = 0;
    for (auto _ : state) {
        // The lines take turns, so the figure is an average over them; the 5 must match the
        // array's length.
        benchmark::DoNotOptimize(parseNumber(lines[i++ % 5]));
    }
}
BENCHMARK(BM_ParseNumber);

void BM_WinningGame(benchmark::State& state) {
    const auto keys = std::get<std::vector<Key>>(parseKeyScript(winningGame));
    for (auto _ : state) {
        // Each pass needs a fresh presenter, console and game to play from the first key, so the
        // figure includes making them.
        HeadlessPresenter presenter(keys);
        Console console(presenter);
        Game game(console);
        game.play();
        // A script that no longer wins would time some other game, so that is reported as an
        // error.
        if (game.pegCount() != 1) {
            state.SkipWithError("the game was not won");
        }
    }
}
BENCHMARK(BM_WinningGame)->Unit(benchmark::kMicrosecond);

// The coach's analysis: every one of the 2^15 positions, as the first query works it out.
void BM_AnalyseEveryPosition(benchmark::State& state) {
    for (auto _ : state) {
        analyseEveryPosition();
    }
}
BENCHMARK(BM_AnalyseEveryPosition)->Unit(benchmark::kMicrosecond);

// One query once the analysis is known: the line the coach shows after a move.
void BM_OutlookQuery(benchmark::State& state) {
    const Position position = startPosition(5);
    // The first query works out the whole analysis, so it is made before the timing and its answer
    // dropped.
    static_cast<void>(outlookOf(position));
    for (auto _ : state) {
        benchmark::DoNotOptimize(outlookOf(position));
        benchmark::DoNotOptimize(bestJumps(position));
    }
}
BENCHMARK(BM_OutlookQuery);

} // namespace

// Defines main, so it stands outside the unnamed namespace.
BENCHMARK_MAIN();
