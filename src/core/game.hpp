#pragma once
// A run of the game: the steps from the title to the last answer, each naming the step that
// follows, and the one loop that runs them.

#include "platform/console.hpp"
#include "platform/sprite_store.hpp"
#include "rules/board.hpp"

#include <functional>
#include <string_view>

namespace zevra {

enum class Step {
    startUp,
    newGame,
    askSourceHole,
    checkSource,
    askDestinationHole,
    showMoveMessage,
    redrawBoard,
    countPegs,
    endGame,
    endProgram,
};

std::string_view stepName(Step step);

namespace messages {
inline constexpr std::string_view blankHolePrompt = "Enter number of circle to leave blank";
inline constexpr std::string_view sourcePrompt = "enter number of block to move from. 0 to quit";
inline constexpr std::string_view destinationPrompt = "Enter # to move to";
inline constexpr std::string_view noWhereToJump = "No where to jump!";
inline constexpr std::string_view noPegToJump = "No peg to jump!!!";
inline constexpr std::string_view playAgain = "Play again <Y> or <N>";
} // namespace messages

class Game {
public:
    explicit Game(Console& console);

    // Runs every step from startUp until the player declines another game.
    void play();
    // Runs one step and gives the one that follows.
    Step runStep(Step step);
    // Tells the listener of every step of play() before it runs, with the board as it stands
    // (none: nobody).
    void onStep(std::function<void(Step, const Board&)> listener) {
        stepListener_ = std::move(listener);
    }

    // The step running now: while a step waits for input, the one that waits.
    Step currentStep() const { return step_; }
    const Board& board() const { return board_; }
    int pegCount() const { return pegCount_; }
    // The number typed at the last source prompt.
    float sourceHole() const { return sourceHole_; }
    // The message or the rating standing beside the turn's prompts now (empty: none).
    std::string_view message() const { return message_; }

private:
    Step startUp();
    Step newGame();
    Step askSourceHole();
    Step checkSource();
    Step askDestinationHole();
    Step showMoveMessage();
    Step redrawBoard();
    Step countPegs();
    Step endGame();

    Step showMessage(std::string_view message);

    Step step_ = Step::startUp;
    Console& console_;
    Screen& screen_;
    Board board_{};
    SpriteStore titleStore_;
    SpriteStore boardStore_;
    float blankHole_ = 0;
    float sourceHole_ = 0;
    float destinationHole_ = 0;
    int pegCount_ = 0;
    // How far the text area had scrolled when the holes were last stamped at their places:
    // the scroll moves them up with the picture, and the click targets with them.
    long holesDrawnAt_ = 0;
    std::string_view moveMessage_;
    std::string_view message_;
    std::function<void(Step, const Board&)> stepListener_;
};

} // namespace zevra
